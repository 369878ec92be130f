// The network wait: how every socket operation waits without blocking the engine. A wait keeps the program's
// windows and timers going, shows its busy status, opens the "please wait" progress dialog after 5 seconds
// (whose Cancel ends it), and gives up with "Socket timeout" when no byte has moved for the network time-out.
// An abort request, and any session operation started from inside a wait, end the wait in progress too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantora {

namespace host {
class NameLookup;
class TcpSocket;
}  // namespace host

// Milliseconds without progress after which a wait gives up ("set timeout" sets it; 30000 at start).
std::int32_t GetNetTimeout();
void SetNetTimeout(std::int32_t milliseconds);

// Brackets one wait: the busy status with its text, and the progress dialog while it lasts.
class NetWait {
 public:
  explicit NetWait(std::string_view text);
  ~NetWait();
  std::int64_t Start() const { return start_; }
  NetWait(const NetWait&) = delete;
  NetWait& operator=(const NetWait&) = delete;

 private:
  std::int64_t start_;
  NetWait* outer_;
};

enum class WaitEnd { kReady, kCancelled, kTimedOut };

// Waits until the socket can be read (or written), letting messages through meanwhile.
WaitEnd WaitForSocket(const host::TcpSocket& socket, bool writable);
WaitEnd WaitForLookup(const host::NameLookup& lookup);

// A send or receive moved bytes: the time-out starts again.
void NoteNetActivity();
// The progress of a transfer (total 0 when unknown): the dialog's text or gauge, the project's progress
// procedure, and a fresh time-out.
void ShowNetProgress(std::int64_t done, std::int64_t total);
// Ends the wait in progress, if any, which then fails in its caller's words. Always true.
bool CancelBlockingCall();
// Shows a status text in the progress dialog; true when the dialog is shown.
bool SetProgressDialogText(std::string_view text);
// The dialog's text for a transfer of unknown size: "Recieved 4Kb" for 5000 bytes.
std::string FormatReceivedText(std::int64_t done);

}  // namespace vantora
