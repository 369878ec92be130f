// SIGINT and SIGTERM ask the program to end in order: whatever runs stops, the presentation ends as it does when
// its window closes, the settings are written, and only then does the process end, by the same signal, so that
// whoever started it sees why.
#pragma once

namespace vantora::host {

// Blocks both signals in the calling thread and in every thread it starts from now on, and starts a thread that
// waits for them and runs onStop (on that thread) for the first one. A second one ends the process at once. Call
// it before any other thread is started. False when the thread cannot be started.
bool WatchStopSignals(void (*onStop)());

// The signal that asked the program to end, or 0.
int StopSignalReceived();

}  // namespace vantora::host
