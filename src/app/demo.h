#pragma once
#include <string>
// The headless demo for machines without a display: the autopilot races the first level.

namespace tarmac::app {

// Prints the race's progress and finish time and writes a screenshot of the finish; exit
// status 0 when the finish was reached.
int RunDemo(const std::string& executable);

}  // namespace tarmac::app
