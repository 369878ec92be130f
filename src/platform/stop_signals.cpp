#include "platform/stop_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace vantora::host {

namespace {

std::atomic<int> received{0};

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// Ends the process by the signal itself: its default action, unblocked in this thread.
[[noreturn]] void DieBy(int number) {
  std::signal(number, SIG_DFL);
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  raise(number);
  _exit(128 + number);
}

// Registered at start-up, before the settings' own write-back, so it runs after it at exit.
void DieByReceivedSignal() {
  if (const int number = received.load()) DieBy(number);
}

}  // namespace

bool WatchStopSignals(void (*onStop)()) {
  const sigset_t signals = StopSignals();
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return false;
  try {
    std::thread([signals, onStop] {
      for (;;) {
        int number = 0;
        if (sigwait(&signals, &number) != 0) continue;
        int none = 0;
        if (!received.compare_exchange_strong(none, number)) DieBy(number);
        onStop();
      }
    }).detach();
  } catch (const std::system_error&) {
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    return false;
  }
  std::atexit(DieByReceivedSignal);
  return true;
}

int StopSignalReceived() { return received.load(); }

}  // namespace vantora::host
