#pragma once
// Options of `tarmac run` and `tarmac play`, parsed from the command line.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarmac::app {

// A command line that cannot be run; the message is the one line printed before exit 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RunOptions {
  std::string scene;                 // a build index or a scene file; empty: build index 0
  std::string buildFile;             // empty: the default build list
  int frames = 1;
  double dt = 1.0 / 60.0;
  std::optional<double> fixedDt;
  std::string inputFile;
  std::string dumpFile;
  enum class DumpFrames { All, Last, List } dumpFrames = DumpFrames::Last;
  std::vector<long> dumpFrameList;
  std::string screenshotFile;
  int width = 1280;
  int height = 720;
  std::string dataDir;               // empty: the user's data folder
  unsigned seed = 1;
  bool seedGiven = false;
  bool debugShapes = false;
  bool autopilot = false;  // the player's car is driven by the autopilot from the start
  bool autopilotNovice = false;  // --autopilot novice: only with what a keyboard player has
  std::string adsMode = "fill";  // the offline ad network: fill, fail or none
  double adsDelay = 1.0;         // seconds an ad takes to load
  bool echoLog = false;  // print log lines as they are written (the demo)

  bool WantsDump(long frame) const;
};

// Parses the arguments after the command word. `needsScene` is true for `run`.
RunOptions ParseRunOptions(const std::vector<std::string>& args, bool needsScene);

// The build list named by the options, else content/build.json found from the working folder,
// the executable's folder or the source tree.
std::string ResolveBuildFile(const RunOptions& options, const std::string& executable);

}  // namespace tarmac::app
