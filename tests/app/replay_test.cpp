// Runs kept and driven again, end to end with the real executable: a replay reaches the kept
// best time to the millisecond and the kept finish pose; a drive recorded elsewhere that drifts
// says so; a kept run that cannot be read is refused and brings no ghost; the ghost of a kept
// run drives the course without setting off the finish.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "flow/progress_keys.h"
#include "flow/run_recording.h"
#include "platform/store/prefs.h"
#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using testing::FindObject;
using testing::ReadDump;
using testing::RunTarmac;

// What one direct run of the executable left behind. A status of -1 means it could not be started
// or was ended by a signal; a real exit code is 0 to 255, so the two cannot be confused.
struct Output {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the executable through the shell, so `args` holds several options in one string. popen
// hands back a single stream: standard output comes through the pipe, while standard error goes to
// a file that is read afterwards. The next call in the same folder overwrites that file, which is
// why its text is copied into the result.
Output Tarmac(const std::string& args, const testing::TempDir& dir) {
  const std::string errFile = dir.Path("replay-stderr.txt");
  Output o;
  FILE* pipe = popen((std::string(TARMAC_BINARY) + " " + args + " 2>" + errFile).c_str(), "r");
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) o.out += buffer;
  // The loop above has drained the pipe to its end, so the child cannot be stuck writing to it;
  // pclose then waits for the child to exit, and only after that is the error file complete.
  const int raw = pipe ? pclose(pipe) : -1;
  // pclose gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512 and has
  // to be unpacked.
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errFile);
  o.err.assign(std::istreambuf_iterator<char>(in), {});
  return o;
}

// Each test has a temporary folder of its own, and the progress store in its "data" folder is what
// links the steps: a race leaves its best time and recorded run there, and a later replay, ghost
// or direct look at the store picks them up.
class ReplayTest : public ::testing::Test {
 protected:
  // Races the level with the autopilot in car `car` until well past its finish.
  void RaceWithAutopilot(int level, int car, int frames = 4200, const std::string& more = "") {
    {
      // The block ends this store's life before the executable opens the same one.
      auto prefs = Store();
      prefs->SetInt(progress::kCurrentCar, car);
    }
    auto r = RunTarmac("run " + std::to_string(level) + " --autopilot --frames " + std::to_string(frames) + more +
                           testing::IsolatedRun(dir),
                       dir);
    // A failed ASSERT here leaves only this helper, not the test that called it; the test then
    // goes on to its own checks of what was kept.
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Opened anew for each use, so that a test sees what the executable has written since the last
  // look.
  std::unique_ptr<Prefs> Store() { return Prefs::Open(Prefs::PathInDir(dir.Path("data"))); }
  testing::TempDir dir;
};

TEST_F(ReplayTest, AReplayReachesTheKeptBestTimeOnTwoLevelsWithTwoCars) {
  struct Case {
    int level;
    int car;
  };
  for (const Case c : {Case{2, 0}, Case{2, 9}, Case{4, 0}, Case{4, 9}}) {
    // The best time is kept by level alone, but the run by level and car. Without a fresh store
    // car 9 would be measured against a time that car 0 may have set on the same level.
    std::filesystem::remove_all(dir.Path("data"));
    RaceWithAutopilot(c.level, c.car);
    int best = 0;
    {
      auto prefs = Store();
      best = prefs->GetInt(progress::BestTimeKey(c.level));
      ASSERT_GT(best, 0) << "level " << c.level << " car " << c.car << " finished";
      auto blob = prefs->GetBlob(progress::BestRunKey(c.level, c.car));
      ASSERT_TRUE(blob);
      EXPECT_LT(blob->size(), 60000u) << "a compact run";
    }
    const Output o = Tarmac("replay " + std::to_string(c.level) + " --car " + std::to_string(c.car) +
                                " --data-dir " + dir.Path("data"),
                            dir);
    ASSERT_EQ(o.status, 0) << o.err;
    char seconds[32];
    // The store counts whole milliseconds: 65043 becomes "finish time 65.043 s". The padding to
    // three digits matters, as 43 ms would otherwise read as .43.
    std::snprintf(seconds, sizeof seconds, "finish time %d.%03d s", best / 1000, best % 1000);
    EXPECT_NE(o.out.find(seconds), std::string::npos) << "level " << c.level << " car " << c.car << ": " << o.out
                                                       << " against the kept " << best;
    // The store was only read.
    EXPECT_EQ(Store()->GetInt(progress::BestTimeKey(c.level)), best);
  }
}

TEST_F(ReplayTest, ADriveWithAPauseAResetAndUnevenFramesIsDrivenAgainTheSame) {
  {
    std::ofstream script(dir.Path("pause.json"));
    // The pause lasts 100 frames, which is 1.73 s at 0.0173 s a frame, and RestCar is called 400
    // frames after the resume.
    script << R"([{"frame": 900, "call": "Pause Menu/Pause_Menu.Pause"},
                  {"frame": 1000, "call": "Pause Menu/Pause_Menu.Resume"},
                  {"frame": 1400, "call": "Main Camera/VehicleCamera.RestCar"}])";
  }
  // A frame time the fixed step does not divide, so the steps fall unevenly in the frames.
  RaceWithAutopilot(2, 0, 3600, " --dt 0.0173 --input " + dir.Path("pause.json"));
  const int best = Store()->GetInt(progress::BestTimeKey(2));
  ASSERT_GT(best, 0);
  const Output o = Tarmac("replay 2 --data-dir " + dir.Path("data"), dir);
  ASSERT_EQ(o.status, 0) << o.err;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "finish time %d.%03d s", best / 1000, best % 1000);
  EXPECT_NE(o.out.find(seconds), std::string::npos) << o.out << " against the kept " << best;
}

TEST_F(ReplayTest, AReplayFilmsTheDriveThroughFfmpeg) {
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  RaceWithAutopilot(2, 0);
  // The width of 321 is odd, so the command has to refuse it with exit 2 and name the reason.
  const Output odd = Tarmac("replay 2 --video " + dir.Path("odd.mp4") + " --size 321x180 --data-dir " + dir.Path("data"), dir);
  EXPECT_EQ(odd.status, 2);
  EXPECT_NE(odd.err.find("even width and height"), std::string::npos) << odd.err;

  const std::string film = dir.Path("drive.mp4");
  const Output o = Tarmac("replay 2 --video " + film + " --size 160x90 --data-dir " + dir.Path("data"), dir);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("finish time"), std::string::npos);
  // These options make ffprobe print the film's length in seconds and nothing else, so one number
  // can be read straight from the pipe.
  FILE* probe = popen(("ffprobe -v error -show_entries format=duration -of csv=p=0 " + film).c_str(), "r");
  ASSERT_NE(probe, nullptr);
  double seconds = 0;
  EXPECT_EQ(std::fscanf(probe, "%lf", &seconds), 1);
  pclose(probe);
  // The whole drive from the spawn: the card, the count and the race to the finish.
  const RunRecording run = RunRecording::Decode(*Store()->GetBlob(progress::BestRunKey(2, 0)));
  // The recorded frame times are added up because the finish time would be too short: it leaves
  // out what the film shows before the clock starts.
  double driven = 0;
  for (double t : run.frameTimes) driven += t;
  EXPECT_NEAR(seconds, driven, 0.2);
}

TEST_F(ReplayTest, ARunThatDriftsFromItsKeptPathSaysSoInsteadOfATime) {
  RaceWithAutopilot(2, 0);
  {
    auto prefs = Store();
    RunRecording run = RunRecording::Decode(*prefs->GetBlob(progress::BestRunKey(2, 0)));
    // Another build's physics, as far as this one can tell: the same inputs lead elsewhere.
    run.build = "another build";
    // Counting from ReleaseStep() puts the changed steering into the drive itself and not into the
    // wait before it. Sixty steps in a row are altered, and the recording has to reach at least
    // 260 steps past the release.
    for (std::size_t i = run.ReleaseStep() + 200; i < run.ReleaseStep() + 260; ++i) run.steps[i].steer = 20000;
    prefs->SetBlob(progress::BestRunKey(2, 0), run.Encode());
  }
  const Output o = Tarmac("replay 2 --data-dir " + dir.Path("data"), dir);
  // Drifting has an exit code of its own: 1, where a run that is refused gives 2.
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "") << "no time is printed";
  EXPECT_NE(o.err.find("recorded by \"another build\" and drifts"), std::string::npos) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

TEST_F(ReplayTest, AKeptRunThatCannotBeReadIsRefusedAndBringsNoGhost) {
  {
    auto prefs = Store();
    // The entry exists under the right key but holds only twelve bytes, so the lookup succeeds and
    // it is the decoding that has to refuse it.
    prefs->SetBlob(progress::BestRunKey(2, 0), {'T', 'R', 'U', 'N', 1, 0, 0, 0, 0, 0, 0, 0});
  }
  const Output o = Tarmac("replay 2 --data-dir " + dir.Path("data"), dir);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("\"Best_Run2_0\" is refused: the recorded run is damaged"), std::string::npos) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;

  const std::string dump = dir.Path("dump.jsonl");
  // The same damaged entry must not stop a normal race: the level still runs and exits with 0,
  // only without a ghost.
  auto r = RunTarmac("run 2 --frames 90 --dump " + dump + testing::IsolatedRun(dir), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto frames = ReadDump(dump);
  EXPECT_EQ(FindObject(frames.back(), "Ghost"), nullptr);
  int lines = 0;
  // Each match adds 1. The log of the last frame still holds earlier lines, so a total of 1 shows
  // that the damage was reported once and not again on each of the 90 frames.
  for (const auto& line : frames.back()["log"]) lines += line.get<std::string>().find("Best_Run2_0") != std::string::npos;
  EXPECT_EQ(lines, 1);
  // Only level 2 has an entry in this store, so level 3 has nothing to replay.
  EXPECT_EQ(Tarmac("replay 3 --data-dir " + dir.Path("data"), dir).status, 2) << "no run kept";
}

TEST_F(ReplayTest, TheGhostDrivesTheBestRunWithoutSettingOffTheFinish) {
  RaceWithAutopilot(2, 0);
  // The player stays on the line while the ghost drives the whole course and past its finish.
  const std::string dump = dir.Path("dump.jsonl");
  {
    std::ofstream script(dir.Path("ok.json"));
    // The script closes the panel and begins the countdown but never touches the throttle, so the
    // player's car gives the finish no reason to go off.
    script << R"([{"frame": 80, "call": "Main Camera/VehicleCamera.Hide_Race_Info_Panel_okbtn"},
                  {"frame": 81, "call": "Start Countdown/Race_Countdown.Begin"}])";
  }
  // Ads are off because a full-screen one holds the game's time, and the ghost would then not get
  // through its course in the 3300 frames, 55 s at 60 a second.
  auto r = RunTarmac("run 2 --frames 3300 --dump " + dump + " --dump-frames 400,3299 --ads none" + testing::IsolatedRun(dir) +
                    " --input " + dir.Path("ok.json"),
                dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto frames = ReadDump(dump);
  ASSERT_EQ(frames.size(), 2u);
  const nlohmann::json* early = FindObject(frames[0], "Ghost");
  const nlohmann::json* late = FindObject(frames[1], "Ghost");
  ASSERT_NE(early, nullptr);
  ASSERT_NE(late, nullptr);
  for (const auto& c : (*late)["components"]) EXPECT_EQ(c["type"], "Ghost_Car") << "no body, no collider";
  const auto& at = [](const nlohmann::json& o) { return o["position"]; };
  // Both dumps come from one run, so more than 50 units gained along z between frames 400 and 3299
  // shows the ghost moving, not merely present.
  EXPECT_GT(at(*late)[2].get<double>() - at(*early)[2].get<double>(), 50) << at(*early) << " " << at(*late);
  // The finish is the player's alone: the clock runs on and nothing new is kept.
  const nlohmann::json* finish = FindObject(frames[1], "Finish");
  ASSERT_NE(finish, nullptr);
  for (const auto& c : (*finish)["components"]) {
    if (c["type"] == "Race_Timer") {
      EXPECT_TRUE(c["fields"]["running"].get<bool>());
      EXPECT_FALSE(c["fields"]["newBest"].get<bool>());
    }
  }
  EXPECT_EQ(frames[1]["prefs"]["Best_Time2"], Store()->GetInt(progress::BestTimeKey(2)));
}

TEST_F(ReplayTest, TheCourseStripShowsASlowerDriveBehindTheBestRunAtTheFirstMark) {
  RaceWithAutopilot(2, 0);
  // The keyboard driver is slower than the autopilot's best: red, and a positive split.
  const std::string dump = dir.Path("dump.jsonl");
  // This race uses the same data folder, so the run kept by the autopilot just before is the one
  // it is compared with.
  auto r = RunTarmac("run 2 --autopilot novice --frames 1000 --dump " + dump + " --dump-frames 300,999" +
                         testing::IsolatedRun(dir),
                     dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto frames = ReadDump(dump);
  ASSERT_EQ(frames.size(), 2u);
  // Returns a copy of the fields of the object's first component, so that component has to be the
  // one that holds the progress values.
  auto progress = [](const nlohmann::json& frame) { return (*FindObject(frame, "Course Progress"))["components"][0]["fields"]; };
  EXPECT_EQ(progress(frames[0])["marksPassed"], 0);
  EXPECT_FALSE((*FindObject(frames[0], "Canvas/Split"))["active"].get<bool>()) << "no split before the first mark";
  const auto fields = progress(frames[1]);
  EXPECT_EQ(fields["marksPassed"], 1);
  EXPECT_GT(fields["lastSplit"].get<double>(), 0.2);
  // Anything from 1000 to 1060 passes, which leaves room for small changes to the road.
  EXPECT_NEAR(fields["finishDistance"].get<double>(), 1030, 30) << "the finish gantry's place along the road";
  EXPECT_GT(fields["ghostDistance"].get<double>(), fields["carDistance"].get<double>()) << "the best run is ahead";
  const nlohmann::json& split = *FindObject(frames[1], "Canvas/Split");
  EXPECT_TRUE(split["active"].get<bool>());
  for (const auto& c : split["components"]) {
    // The object carries other components too, and only the Text has the string and colour checked
    // here.
    if (c["type"] != "Text") continue;
    EXPECT_EQ(c["fields"]["text"].get<std::string>().front(), '+');
    EXPECT_GT(c["fields"]["color"][0].get<double>(), 0.9) << "red: behind";
  }
  // The car's mark stands behind the ghost's on the strip.
  const double carX = (*FindObject(frames[1], "Canvas/Progress/Car Mark"))["components"][0]["fields"]["anchoredPosition"][0];
  const double ghostX = (*FindObject(frames[1], "Canvas/Progress/Ghost Mark"))["components"][0]["fields"]["anchoredPosition"][0];
  EXPECT_LT(carX, ghostX);
  EXPECT_GT(carX, -280);
}

}  // namespace
}  // namespace tarmac
