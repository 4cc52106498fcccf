/*
 * Keeps the help texts as literals and picks one by command name; printing is left to the caller.
 * RunCommand asks AsksForHelp and then CommandHelp, and reads an empty answer as "no such
 * command". A command added to the dispatch therefore needs a branch here too, or its --help is
 * handed to it as an ordinary argument. The defaults quoted in the texts are typed by hand and
 * must be changed together with the code that sets them.
 */
#include "app/command_help.h"

#include <algorithm>

namespace tarmac::app {

namespace {

// The options of a run, shared by `play` (which opens a window) and `run` (which does not).
const char* const kRunOptions =
    "  --build FILE       another build list (default content/build.json)\n"
    "  --frames N         frames to run (default 1)\n"
    "  --dt S             frame time in seconds (default 1/60)\n"
    "  --fixed-dt S       the fixed step (default 0.02)\n"
    "  --input FILE       a script of actions at given frames\n"
    "  --dump FILE        JSON Lines, one world dump per chosen frame\n"
    "  --dump-frames F    all, last, or a list of frames like 3,10,200\n"
    "  --screenshot FILE  PNG of the last frame (offscreen rendering)\n"
    "  --size WxH         size of the screen or screenshot (default 1280x720)\n"
    "  --data-dir DIR     where the progress store lives (default: the user's data folder)\n"
    "  --seed N           seed of every random number the game draws (default 1)\n"
    "  --debug-shapes     collect (and draw) the debug shapes of the behaviours\n"
    "  --ads MODE         the offline ad network: fill, fail or none (default fill)\n"
    "  --ads-delay S      seconds an ad takes to load or fail (default 1)\n"
    "  --autopilot        the player's car is driven by the autopilot (the same inputs as a player)\n"
    "  --autopilot novice the autopilot drives only with what a keyboard player has: on and off\n"
    "                     keys, a quarter-second reaction and no more road than shows ahead\n";

// A complete text with its own usage line, so it is returned as it stands, while kRunOptions is
// only the tail of two others.
const char* const kRoadExport =
    "usage: tarmac road export SCENE --object NAME [--group N] [--format obj|gltf] [--out DIR]\n"
    "  rebuilds a spline's lofting groups and writes each result mesh as OBJ or glTF, named by its\n"
    "  export options\n"
    "  --object NAME      the object path of the spline\n"
    "  --group N          only lofting group N (default: every group)\n"
    "  --format F         obj or gltf (default obj)\n"
    "  --out DIR          the folder written to (default Generated/Splines)\n";

}  // namespace

// Names must match exactly, including case. The result is a string of its own, so a caller using
// c_str() on it must keep it alive for that long; within a single print call the temporary is
// enough.
std::string CommandHelp(std::string_view command) {
  // "help" counts as the empty name, so `tarmac help help` prints the command list instead of
  // calling it unknown. The same text follows the unknown-command message.
  if (command.empty() || command == "help") {
    return "usage: tarmac [COMMAND] [options]; tarmac COMMAND --help tells more\n"
           "  play               play in a window, from build index 0 (the command when none is given)\n"
           "  run SCENE          run headless: no window, no sound device\n"
           "  replay LEVEL       drive the best run kept for a level again, headless, and print its time\n"
           "  demo               the headless demo that scripts/play runs without a display\n"
           "  cars [CAR.json]    drive each car template on a flat test ground and print its figures\n"
           "  road export SCENE  write the meshes of a spline's lofting groups as OBJ or glTF\n";
  }
  if (command == "play") {
    // One side has to be a std::string, as two character pointers cannot be joined with +.
    return std::string("usage: tarmac play [SCENE] [options]\n"
                       "  plays in a window, from SCENE (a build index or a scene file) or build index 0\n") +
           kRunOptions;
  }
  if (command == "run") {
    // The usage line shows SCENE without brackets because it must be given here, while play can
    // fall back on build index 0.
    return std::string("usage: tarmac run SCENE [options]\n"
                       "  runs headless, with no window and no sound device\n"
                       "  SCENE              a build index, or a scene file\n") +
           kRunOptions;
  }
  if (command == "demo") {
    // No options are listed because RunCommand passes the demo none of its arguments.
    return "usage: tarmac demo\n"
           "  the headless demo that scripts/play runs without a display: three seconds of the core\n"
           "  sample scene with its input script\n";
  }
  if (command == "cars") {
    // All arguments are taken as template paths, so there are no options to list. The default
    // named here has to match the folder DefaultCars reads.
    return "usage: tarmac cars [CAR.json ...]\n"
           "  drives each car template (default: content/cars/*.json) on a flat test ground and prints\n"
           "  0-100 km/h, top speed, 100-0 braking distance and the gears used\n";
  }
  // Only the first word is the command, so `tarmac road --help` and `tarmac road export --help`
  // both end here.
  if (command == "road") return kRoadExport;
  if (command == "replay") {
    // Its few options are written out instead of adding kRunOptions, which would list many that
    // this usage line does not offer.
    return "usage: tarmac replay LEVEL [--car N] [--data-dir D] [--screenshot F] [--video F] [--size WxH]\n"
           "  drives the run kept as the best of a level again, headless, through the same physics\n"
           "  steps, and prints the finish time it reaches; the store is only read\n"
           "  LEVEL              the level's build index (2 for level 1)\n"
           "  --car N            the run kept with car N (default: the level's fastest)\n"
           "  --data-dir DIR     where the progress store lives (default: the user's data folder)\n"
           "  --screenshot FILE  PNG of the finish\n"
           "  --video FILE       an MP4 of the drive at 30 frames a second, through ffmpeg (--size)\n"
           "  a run recorded by another build that leaves its kept path here says so in one line\n"
           "  (exit 1) instead of printing a time\n";
  }
  // What happens next depends on the caller: `tarmac help foo` reports an unknown command at once,
  // while `tarmac foo --help` goes on to the dispatch and gets the same message there. Both exit
  // with 2.
  return "";
}

bool AsksForHelp(const std::vector<std::string>& args) {
  // The flag counts in any position, so `tarmac run 2 --frames 5 -h` prints the help and runs
  // nothing. Even a value spelled exactly -h, such as a file name after an option, is taken for
  // it. An empty list gives false.
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

}  // namespace tarmac::app
