#pragma once
// `tarmac replay LEVEL`: drives the run kept as the best of a level again, headless, by feeding
// its inputs through the same physics steps, and prints the finish time it reaches. The
// player's store is only read.
#include <string>
#include <vector>

namespace tarmac::app {

// Exit status: 0 with the time printed; 1 when the run drifts from its kept path (recorded by
// another build), with one line saying so; 2 for a bad command line, no run, or a run refused.
int RunReplay(const std::vector<std::string>& args, const std::string& executable);

}  // namespace tarmac::app
