// Scene files: any file loads, or is refused with one line naming the file, and leaves the
// engine as it was; a loaded scene runs its first frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "fuzz_support.h"
#include "fuzz_engine.h"
#include "platform/scene/scene_load_error.h"
#include "platform/scene/scene_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = tarmac::fuzz::WriteInput("scene.json", data, size);
  tarmac::Engine engine;
  tarmac::fuzz::SetUpHeadless(engine);
  bool loaded = false;
  try {
    tarmac::SceneManager::Of(engine).LoadSceneFileNow(path);
    loaded = true;
  } catch (const tarmac::SceneLoadError& e) {
    tarmac::fuzz::CheckRefusal(e.what(), path);
    if (!engine.AllObjects().empty()) std::abort();  // a refused scene leaves nothing behind
  }
  if (!loaded) return 0;
  try {
    tarmac::fuzz::RunFrames(engine, 3);
  } catch (const std::exception& e) {
    // The run ends with this line, as a headless run prints it.
    tarmac::fuzz::CheckRefusal(e.what());
  }
  tarmac::fuzz::CheckLoggedErrors(engine);
  return 0;
}
