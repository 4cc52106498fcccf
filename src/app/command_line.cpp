#include "app/command_line.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/cars_table.h"
#include "app/command_help.h"
#include "app/demo.h"
#include "app/headless_run.h"
#include "app/road_export.h"
#include "app/run_options.h"
#include "app/windowed_play.h"
#include "platform/core/error_text.h"

namespace tarmac::app {

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string command = args.empty() ? "play" : args.front();
  if (!args.empty()) args.erase(args.begin());
  // "tarmac --help", "tarmac help [COMMAND]" and "tarmac COMMAND ... --help".
  if (command == "--help" || command == "-h" || command == "help") {
    const std::string help = CommandHelp(args.empty() ? "" : args.front());
    if (help.empty()) {
      std::fprintf(stderr, "tarmac: unknown command '%s'\n%s", Quoted(args.front()).c_str(), CommandHelp("").c_str());
      return 2;
    }
    std::fputs(help.c_str(), stdout);
    return 0;
  } else if (AsksForHelp(args) && !CommandHelp(command).empty()) {
    std::fputs(CommandHelp(command).c_str(), stdout);
    return 0;
  }
  try {
    if (command == "run") return RunHeadless(ParseRunOptions(args, true), argv[0]);
    if (command == "demo") return RunDemo(argv[0]);
    if (command == "cars") return RunCarsTable(args, std::cout);
    if (command == "road") return RunRoadExport(args);
    if (command == "play") return PlayInWindow(ParseRunOptions(args, false), argv[0]);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "tarmac: %s\n", OneLine(e.what()).c_str());
    return 2;
  }
  std::fprintf(stderr, "tarmac: unknown command '%s'\n%s", Quoted(command).c_str(), CommandHelp("").c_str());
  return 2;
}

}  // namespace tarmac::app
