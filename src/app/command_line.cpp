#include "app/command_line.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/cars_table.h"
#include "app/command_help.h"
#include "app/demo.h"
#include "app/headless_run.h"
#include "app/replay.h"
#include "app/road_export.h"
#include "app/run_options.h"
#include "app/windowed_play.h"
#include "platform/core/error_text.h"
#include "platform/render/graphics_context.h"
#include "platform/web/browser.h"

namespace tarmac::app {

namespace {

int RunCommand(const std::string& executable, std::vector<std::string> args) {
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
    if (command == "run") return RunHeadless(ParseRunOptions(args, true), executable);
    if (command == "demo") return RunDemo(executable);
    if (command == "replay") return RunReplay(args, executable);
    if (command == "cars") return RunCarsTable(args, std::cout, std::cerr);
    if (command == "road") return RunRoadExport(args);
    if (command == "play") return PlayInWindow(ParseRunOptions(args, false), executable);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "tarmac: %s\n", OneLine(e.what()).c_str());
    return 2;
  }
  std::fprintf(stderr, "tarmac: unknown command '%s'\n%s", Quoted(command).c_str(), CommandHelp("").c_str());
  return 2;
}

}  // namespace

int Main(int argc, char** argv) {
  const int status = RunCommand(argv[0], std::vector<std::string>(argv + 1, argv + argc));
  // Every window and offscreen context is gone by now; the GL driver's worker threads are ended
  // here, before the exit, where a sanitizer build's leak checker would have to stop them all.
  // In a browser the game goes on after main has returned (the page drives its frames).
  if (!browser::InBrowser()) GraphicsContext::StopVideo();
  return status;
}

}  // namespace tarmac::app
