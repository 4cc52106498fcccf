/*
 * Runs frames and page calls in two builds: under Emscripten they go to the browser's main loop
 * and JavaScript hooks; elsewhere frames run in a plain loop and the page calls are empty.
 */
#include "platform/web/browser.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <memory>

namespace tarmac::browser {

#if defined(__EMSCRIPTEN__)

namespace {

void Frame(void* arg) {
  auto* frame = static_cast<std::function<bool()>*>(arg);
  if (!(*frame)()) emscripten_cancel_main_loop();
}

}  // namespace

bool InBrowser() { return true; }

void RunFrames(std::function<bool()> frame) {
  // The browser keeps calling it for the page's whole life.
  auto* kept = new std::function<bool()>(std::move(frame));
  // Zero frames per second lets the display's refresh set the pace; false makes the call return at
  // once.
  emscripten_set_main_loop_arg(Frame, kept, 0, false);
}

void KeepFiles() {
  EM_ASM({
    if (Module.tarmacKeepFiles) Module.tarmacKeepFiles();
  });
}

void PublishState(const std::string& json) {
  EM_ASM(
      {
        if (Module.tarmacState) Module.tarmacState(UTF8ToString($0));
      },
      json.c_str());
}

#else

bool InBrowser() { return false; }

void RunFrames(std::function<bool()> frame) {
  while (frame()) {
  }
}

void KeepFiles() {}

void PublishState(const std::string&) {}

#endif

}  // namespace tarmac::browser
