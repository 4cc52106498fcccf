#pragma once
// `tarmac` / `tarmac play`: the game in a window, from build index 0 (or the scene named).
#include <string>

#include "app/run_options.h"

namespace tarmac::app {

// Exit status 0 when the player closed the window; 2 with one line when the window or the
// first scene cannot be had.
int PlayInWindow(const RunOptions& options, const std::string& executable);

}  // namespace tarmac::app
