// Input scripts: any file is read or refused with one line naming it; the actions of a read
// script are applied to a small scene with the kinds of object scripts act on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/input_script.h"
#include "fuzz_support.h"
#include "fuzz_engine.h"
#include "platform/scene/scene_manager.h"

namespace {

// Objects for the actions to name: a button, a pointer target, a wired behaviour.
const char kScene[] = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "OK", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" } ] },
    { "name": "Pad", "components": [ { "type": "RectTransform" }, { "type": "EventTrigger" } ] },
    { "name": "Bar", "components": [ { "type": "RectTransform" }, { "type": "Slider" } ] } ] },
  { "name": "Box", "position": [0, 1, 0], "components": [ { "type": "BoxCollider" }, { "type": "Rigidbody" } ] },
  { "name": "Floor", "components": [ { "type": "BoxCollider", "size": [20, 1, 20] } ] } ] })";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string scene =
      tarmac::fuzz::WriteInput("scene.json", reinterpret_cast<const std::uint8_t*>(kScene), sizeof kScene - 1);
  const std::string path = tarmac::fuzz::WriteInput("script.json", data, size);
  tarmac::app::InputScript script;
  try {
    script = tarmac::app::InputScript::Load(path);
  } catch (const tarmac::app::ScriptError& e) {
    tarmac::fuzz::CheckRefusal(e.what(), path);
    return 0;
  }
  tarmac::Engine engine;
  tarmac::fuzz::SetUpHeadless(engine);
  tarmac::SceneManager::Of(engine).LoadSceneFileNow(scene);
  for (long frame = 0; frame < 4; ++frame) {
    try {
      engine.Step(1.0 / 60.0, [&] { script.Apply(frame, engine); });
    } catch (const tarmac::app::ScriptError& e) {
      tarmac::fuzz::CheckRefusal(e.what(), path);
      return 0;
    } catch (const std::exception& e) {
      // The run ends with this line, as a headless run prints it.
      tarmac::fuzz::CheckRefusal(e.what());
      return 0;
    }
  }
  tarmac::fuzz::CheckLoggedErrors(engine);
  return 0;
}
