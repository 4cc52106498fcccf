#include "app/headless_run.h"

#include <charconv>
#include <cstdio>
#include <fstream>

#include "app/autopilot.h"
#include "app/game_setup.h"
#include "app/input_script.h"
#include "app/world_dump.h"
#include "platform/audio/audio_mixer.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/error_text.h"

namespace tarmac::app {

namespace {

int Refuse(const std::string& message) {
  std::fprintf(stderr, "tarmac: %s\n", OneLine(message).c_str());
  return 2;
}

}  // namespace

int RunHeadless(const RunOptions& options, const std::string& executable) {
  Engine engine;
  // Headless runs play no sound: the mixer only moves its voices on by the frame time.
  engine.AddSystem(std::make_unique<AudioMixer>(engine, false));
  try {
    SetUpEngine(engine, options, executable);
  } catch (const std::exception& e) {
    return Refuse(e.what());
  }

  InputScript script;
  if (!options.inputFile.empty()) {
    try {
      script = InputScript::Load(options.inputFile);
    } catch (const std::exception& e) {
      return Refuse(e.what());
    }
  }

  try {
    LoadFirstScene(engine, options);
  } catch (const std::exception& e) {
    return Refuse(e.what());
  }

  std::ofstream dump;
  if (!options.dumpFile.empty()) {
    dump.open(options.dumpFile, std::ios::trunc);
    if (!dump) return Refuse("cannot write the dump file " + options.dumpFile);
  }
  WorldDump dumper(engine);

  for (long frame = 0; frame < options.frames; ++frame) {
    const double frameTime = engine.time.time;
    try {
      // Inside the frame's step, where a device's click would arrive.
      engine.Step(options.dt, [&] {
        script.Apply(frame, engine);
        Autopilot::CloseFullScreenAd(engine);
      });
    } catch (const std::exception& e) {
      return Refuse(e.what());
    }
    if (dump.is_open() && options.WantsDump(frame)) dump << dumper.Line(frame, frameTime) << '\n';
  }
  if (dump.is_open()) {
    dump.flush();
    if (!dump) return Refuse("writing the dump file " + options.dumpFile + " failed");
  }
  if (!options.screenshotFile.empty()) {
    std::string error;
    if (!TakeScreenshot(engine, options, &error)) return Refuse(error);
  }
  return 0;
}

}  // namespace tarmac::app
