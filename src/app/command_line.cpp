#include "app/command_line.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/cars_table.h"
#include "app/demo.h"
#include "app/headless_run.h"
#include "app/road_export.h"
#include "app/run_options.h"
#include "app/windowed_play.h"

namespace tarmac::app {

namespace {

const char* const kUsage =
    "usage: tarmac [play [options]] | run SCENE [options] | demo | cars [CAR.json ...]\n"
    "       tarmac road export SCENE --object NAME [--group N] [--format obj|gltf] [--out DIR]\n"
    "  run options: --build FILE --frames N --dt S --fixed-dt S --input FILE --dump FILE\n"
    "               --dump-frames all|last|3,10,200 --screenshot FILE --size WxH --data-dir DIR --seed N\n"
    "               --autopilot\n";

}  // namespace

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string command = args.empty() ? "play" : args.front();
  if (!args.empty()) args.erase(args.begin());
  try {
    if (command == "run") return RunHeadless(ParseRunOptions(args, true), argv[0]);
    if (command == "demo") return RunDemo(argv[0]);
    if (command == "cars") return RunCarsTable(args, std::cout);
    if (command == "road") return RunRoadExport(args);
    if (command == "help" || command == "--help" || command == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (command == "play") return PlayInWindow(ParseRunOptions(args, false), argv[0]);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "tarmac: %s\n", e.what());
    return 2;
  }
  std::fprintf(stderr, "tarmac: unknown command '%s'\n%s", command.c_str(), kUsage);
  return 2;
}

}  // namespace tarmac::app
