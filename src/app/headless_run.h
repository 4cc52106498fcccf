#pragma once
// `tarmac run`: a scene run with no window and no sound device, driven by an input script,
// writing the state dump and optionally a screenshot of the last frame.
#include <string>

#include "app/run_options.h"

namespace tarmac::app {

// Exit status: 0 when the run finished, 2 (after one line on standard error) when the options,
// the scene or the script name something that does not exist or cannot be read.
int RunHeadless(const RunOptions& options, const std::string& executable);

}  // namespace tarmac::app
