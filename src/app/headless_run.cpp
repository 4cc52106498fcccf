#include "app/headless_run.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "app/autopilot.h"
#include "app/game_setup.h"
#include "app/input_script.h"
#include "app/world_dump.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/file_output.h"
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

  // The dump is written beside its name and takes it once the run has ended, so a dump that
  // could not be written to its last byte never stands under that name. A run stopped by an
  // error keeps the frames it ran. The dumper follows the log only when a dump is asked for.
  OutputFile dump;
  std::string dumpError;
  std::optional<WorldDump> dumper;
  if (!options.dumpFile.empty()) {
    if (!dump.Open(options.dumpFile, &dumpError)) return Refuse(dumpError);
    dumper.emplace(engine);
  }
  auto commitDump = [&]() { return options.dumpFile.empty() || dump.Commit(&dumpError); };

  for (long frame = 0; frame < options.frames; ++frame) {
    const double frameTime = engine.time.time;
    try {
      // Inside the frame's step, where a device's click would arrive.
      engine.Step(options.dt, [&] {
        script.Apply(frame, engine);
        Autopilot::CloseFullScreenAd(engine);
      });
    } catch (const std::exception& e) {
      if (!commitDump()) return Refuse(dumpError);
      return Refuse(e.what());
    }
    if (dumper && options.WantsDump(frame) && !dump.Write(dumper->Line(frame, frameTime) + '\n', &dumpError)) {
      return Refuse(dumpError);
    }
  }
  engine.log.Flush();  // a line repeated up to the end is printed with its count
  if (!commitDump()) return Refuse(dumpError);
  if (!options.screenshotFile.empty()) {
    std::string error;
    if (!TakeScreenshot(engine, options, &error)) return Refuse(error);
  }
  return 0;
}

}  // namespace tarmac::app
