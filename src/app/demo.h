#pragma once
// A short headless demonstration of the engine core, for machines without a display.

namespace tarmac::app {

int RunDemo(int frames);

}  // namespace tarmac::app
