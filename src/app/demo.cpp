#include "app/demo.h"

#include <cstdio>
#include <filesystem>

#include "app/headless_run.h"

namespace tarmac::app {

int RunDemo(const std::string& executable) {
  RunOptions options;
  std::string build = ResolveBuildFile(options, executable);
  if (build.empty()) {
    std::fprintf(stderr, "tarmac: the content folder was not found next to the program or here\n");
    return 2;
  }
  auto samples = std::filesystem::path(build).parent_path() / "samples";
  options.scene = (samples / "core_demo.json").string();
  options.inputFile = (samples / "core_demo_input.json").string();
  options.frames = 180;
  options.echoLog = true;
  // The demo keeps its own store, away from the player's progress.
  options.dataDir = (std::filesystem::temp_directory_path() / "tarmac-demo").string();
  std::printf("Headless demo: %s, %d frames of %.4f s\n", options.scene.c_str(), options.frames, options.dt);
  std::fflush(stdout);
  int status = RunHeadless(options, executable);
  if (status == 0) std::printf("Demo finished: 3 seconds of game time.\n");
  return status;
}

}  // namespace tarmac::app
