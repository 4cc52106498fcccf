#pragma once
// The `tarmac` command line: play in a window, run headless, or run the demo.

namespace tarmac::app {

int Main(int argc, char** argv);

}  // namespace tarmac::app
