/*
 * Reads the words after the command in one pass from left to right and fills a RunOptions from
 * them, then finds the build list that the run will use. A word that does not fit ends the parse
 * with a UsageError, so a caller gets either a complete set of options or none. WantsDump later
 * answers, frame by frame, from the dump choice and the frame list that the parse stored.
 */
#include "app/run_options.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "platform/core/compat.h"

namespace tarmac::app {

namespace {

// The whole text has to be the number: for "12x" the conversion stops at the x, short of the end
// of the text, and the option is refused.
template <class T>
T Number(const std::string& option, const std::string& text) {
  T value{};
  auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    throw UsageError("option " + option + ": '" + text + "' is not a number");
  }
  return value;
}

}  // namespace

// Frames count from 0, so with `frames` at 10 the last one is frame 9.
bool RunOptions::WantsDump(long frame) const {
  switch (dumpFrames) {
    case DumpFrames::All: return true;
    case DumpFrames::Last: return frame == frames - 1;
    case DumpFrames::List: return std::find(dumpFrameList.begin(), dumpFrameList.end(), frame) != dumpFrameList.end();
  }
  return false;
}

RunOptions ParseRunOptions(const std::vector<std::string>& args, bool needsScene) {
  RunOptions o;
  bool sceneSeen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moving `i` on here makes the loop's own step pass over the value. `a` was bound before that
    // and still names the option in messages. The next word is taken whatever it looks like, so a
    // negative number gets through to the range checks.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError("option " + a + " needs a value");
      return args[++i];
    };
    if (a == "--build") {
      o.buildFile = value();
    } else if (a == "--frames") {
      o.frames = Number<int>(a, value());
      if (o.frames < 1) throw UsageError("option --frames: the run needs at least 1 frame");
    } else if (a == "--dt") {
      o.dt = Number<double>(a, value());
      // Written as a negated range so that NaN is refused too, since every comparison with it is
      // false.
      if (!(o.dt > 0 && o.dt <= 1)) throw UsageError("option --dt: a frame time is above 0 and at most 1 second");
    } else if (a == "--fixed-dt") {
      o.fixedDt = Number<double>(a, value());
      if (!(*o.fixedDt > 0 && *o.fixedDt <= 1)) throw UsageError("option --fixed-dt: a fixed step is above 0 and at most 1 second");
    } else if (a == "--input") {
      o.inputFile = value();
    } else if (a == "--dump") {
      o.dumpFile = value();
    } else if (a == "--dump-frames") {
      const std::string& v = value();
      if (v == "all") {
        o.dumpFrames = RunOptions::DumpFrames::All;
      } else if (v == "last") {
        o.dumpFrames = RunOptions::DumpFrames::Last;
      } else {
        o.dumpFrames = RunOptions::DumpFrames::List;
        // For "3,7" the comma at 1 gives "3" and moves `start` to 2; no further comma is found, so
        // "7" is the last part. The loop also runs with `start` equal to the size, so the empty
        // part after a trailing comma reaches Number instead of being dropped. Nothing clears the
        // list, so a second list on the command line adds to the first.
        std::size_t start = 0;
        while (start <= v.size()) {
          auto comma = v.find(',', start);
          std::string part = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
          long f = Number<long>(a, part);
          if (f < 0) throw UsageError("option --dump-frames: frame numbers start at 0");
          o.dumpFrameList.push_back(f);
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      }
    } else if (a == "--screenshot") {
      o.screenshotFile = value();
    } else if (a == "--size") {
      const std::string& v = value();
      auto x = v.find('x');
      if (x == std::string::npos) throw UsageError("option --size: expected WIDTHxHEIGHT, like 1280x720, not '" + v + "'");
      // The split is at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
      // "720x2", which Number refuses.
      o.width = Number<int>(a, v.substr(0, x));
      o.height = Number<int>(a, v.substr(x + 1));
      if (o.width < 1 || o.height < 1 || o.width > 8192 || o.height > 8192) {
        throw UsageError("option --size: width and height are from 1 to 8192");
      }
    } else if (a == "--data-dir") {
      o.dataDir = value();
    } else if (a == "--seed") {
      o.seed = Number<unsigned>(a, value());
      o.seedGiven = true;
    } else if (a == "--ads") {
      const std::string& v = value();
      if (v != "fill" && v != "fail" && v != "none")
        throw UsageError("option --ads: expected fill, fail or none, not '" + v + "'");
      o.adsMode = v;
    } else if (a == "--ads-delay") {
      o.adsDelay = Number<double>(a, value());
      if (!(o.adsDelay >= 0 && o.adsDelay <= 3600))
        throw UsageError("option --ads-delay: a load time is from 0 to 3600 seconds");
    } else if (a == "--debug-shapes") {
      o.debugShapes = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
      // An optional mode word: a scene is a build index or a file, never this word.
      if (i + 1 < args.size() && args[i + 1] == "novice") {
        o.autopilotNovice = true;
        ++i;
      }
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError("unknown option " + a);
    } else if (!sceneSeen) {
      // The flag, not the text, records that a scene was given, because an empty argument also
      // lands here and counts as one.
      o.scene = a;
      sceneSeen = true;
    } else {
      throw UsageError("unexpected argument '" + a + "' (one scene per run)");
    }
  }
  if (needsScene && !sceneSeen) throw UsageError("tarmac run needs a scene: a build index or a scene file");
  return o;
}

// A build file named in the options is returned without a look at the disk. An empty result means
// that none of the default places has one.
std::string ResolveBuildFile(const RunOptions& options, const std::string& executable) {
  namespace fs = std::filesystem;
  if (!options.buildFile.empty()) return options.buildFile;
  std::error_code ec;
  fs::path exeDir = fs::absolute(executable, ec).parent_path();
  // The working folder, a build folder beside the content, an installed package (bin/ and
  // share/tarmac/content/, as `cmake --install` lays them out), and last the source tree.
  for (const fs::path& candidate :
       {fs::path("content/build.json"), exeDir / "../content/build.json", exeDir / "content/build.json",
        exeDir / "../share/tarmac/content/build.json", fs::path(TARMAC_SOURCE_DIR) / "content/build.json"}) {
    // The error_code forms make a place that cannot be examined count as absent instead of
    // throwing. For an executable /opt/tarmac/bin/tarmac the second candidate is
    // /opt/tarmac/bin/../content/build.json, returned as /opt/tarmac/content/build.json.
    if (fs::exists(candidate, ec)) return candidate.lexically_normal().string();
  }
  return {};
}

}  // namespace tarmac::app
