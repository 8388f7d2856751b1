#pragma once

namespace engine {

// SIGTERM, SIGINT and SIGHUP ask the program to stop: the handler only notes
// the signal, and the frame loop and the driver then stop the way a closed
// window does (pause, so the game saves, then quit). The handlers do not
// restart interrupted reads, so a driver waiting on standard input wakes up.
// SIGPIPE is ignored: a closed standard output shows as a failed write.
void InstallStopSignals();

// The number of the first stop signal received, or 0.
int PendingStopSignal();

// Forgets a received signal (tests).
void ClearStopSignal();

}  // namespace engine
