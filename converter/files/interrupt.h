#pragma once
// Unfinished outputs when the program is stopped. A conversion writes each output to a
// hidden temporary file beside it; where the file system cannot keep that file
// nameless until it is complete, the file has a name, and a Ctrl-C, SIGTERM or SIGHUP
// would leave it behind. InstallInterruptCleanup() makes those signals remove every
// such file first and then end the program as the signal would have.
//
// Each front end calls it once at start-up, before its first conversion. It keeps the
// handlers of signals that are ignored (a program started under nohup keeps ignoring
// SIGHUP). Calling it again does nothing more.

#include <string>

namespace polnex {

void InstallInterruptCleanup();

// The registry the signal handlers work from: a temporary file's path is registered
// while it exists under that name and the run may still be stopped. Safe from several
// threads at once; a signal handler only reads it. Register returns a slot, or -1 when
// every slot is taken (the file is then left to the next run's sweep).
int RegisterTemporaryFile(const std::string& path);
void UnregisterTemporaryFile(int slot);

// While an object of this class lives, a thread puts a set of outputs in place: a stop
// signal that arrives meanwhile (on another thread) waits until the set is whole, so
// that no set is left half replaced. Once a stop signal is being handled, a new one
// never starts: the thread waits there for the program's end.
class PlacingOutputs {
 public:
  PlacingOutputs();
  ~PlacingOutputs();
  PlacingOutputs(const PlacingOutputs&) = delete;
  PlacingOutputs& operator=(const PlacingOutputs&) = delete;
};

}  // namespace polnex
