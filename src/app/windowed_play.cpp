#include "app/windowed_play.h"

#include <cstdio>
#include <memory>
#include <random>

#include "app/game_setup.h"
#include "app/page_state.h"
#include "flow/game_settings.h"
#include "platform/web/browser.h"
#include "platform/window/window.h"
#include "platform/core/error_text.h"

namespace tarmac::app {

int PlayInWindow(const RunOptions& options, const std::string& executable) {
  // On the heap: in a browser the game outlives this call (see below).
  auto engine = std::make_unique<Engine>();
  auto refuse = [](const std::string& message) {
    std::fprintf(stderr, "tarmac: %s\n", OneLine(message).c_str());
    return 2;
  };
  try {
    SetUpEngine(*engine, options, executable);
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
  // A played game draws new random numbers each time unless a seed is asked for.
  if (!options.seedGiven) engine->random.Seed(std::random_device{}());
  engine->log.echo = true;

  std::string error;
  WindowOptions windowOptions;
  windowOptions.width = options.width;
  windowOptions.height = options.height;
  auto window = Window::Open(*engine, windowOptions, &error);
  if (!window) return refuse("cannot open the game window: " + error);
  // The player's volumes hold from the first sound on.
  GameSettings::ApplyStored(*engine);
  try {
    LoadFirstScene(*engine, options);
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
  if (browser::InBrowser()) InstallPageState(*engine);
  window->Run();
  engine->log.Flush();  // a line repeated up to the end is printed with its count
  if (browser::InBrowser()) {
    // The page's frames go on driving the game after Run has returned: the window and the
    // engine stay for the page's life.
    window.release();
    engine.release();
  }
  return 0;
}

}  // namespace tarmac::app
