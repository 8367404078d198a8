// Ctrl-C during a build: the first asks the build to stop once the jobs that
// are running have finished, so that no file is left half-written and the
// state is written whole; a second ends the program at once, as usual.
#pragma once

namespace project {

// Takes SIGINT from now on.
void CatchInterruption();

// Whether Ctrl-C was pressed since CatchInterruption.
bool Interrupted();

}  // namespace project
