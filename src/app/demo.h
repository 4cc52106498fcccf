#pragma once
#include <string>
// A short headless demonstration of the engine core, for machines without a display.

namespace tarmac::app {

// Runs the sample scene of content/samples with its input script, printing what happens.
int RunDemo(const std::string& executable);

}  // namespace tarmac::app
