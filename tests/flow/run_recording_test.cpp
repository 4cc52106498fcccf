// Recorded runs: the blob gives back the run it was made from, anything else is refused with a
// line saying what is wrong, and the kept poses are drawn between smoothly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "flow/best_times.h"
#include "flow/progress_keys.h"
#include "flow/run_recording.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"

namespace tarmac {
namespace {

// A short run: held on the line for 10 steps, then along +z at 20 m/s with a turn of the wheel.
RunRecording StraightRun(int level = 2, int car = 0, int ms = 1234) {
  RunRecording run;
  run.build = RunRecordingBuild();
  run.level = level, run.car = car, run.finishMilliseconds = ms;
  run.firstStepOffset = 0.0125;
  run.frameTimes = std::vector<double>(70, 1.0 / 60);
  run.frameTimes[30] = 0;  // a paused frame
  run.okFrame = 3, run.clockFrame = 9;
  for (int i = 0; i < 61; ++i) {
    run.steps.push_back(RunRecording::StepInput::Quantized(i > 30 ? 0.25f : -0.5f, i < 10 ? 0 : 1, 0, i < 10, i == 40, i < 10));
    if (i % RunRecording::kPoseEvery == 0)
      run.poses.push_back({{0, 0.5f, i < 10 ? 0.0f : 0.4f * static_cast<float>(i - 10)}, Quaternion::Euler(0, 10, 0)});
  }
  run.resets.push_back({20, 90.5f});
  run.finishPose = {{0.125f, 0.5f, 20.3f}, Quaternion::Euler(1, 10, 2)};
  return run;
}

TEST(RunRecordingTest, TheBlobGivesBackTheRunItWasMadeFrom) {
  const RunRecording run = StraightRun();
  const std::vector<std::uint8_t> blob = run.Encode();
  const RunRecording back = RunRecording::Decode(blob);
  EXPECT_EQ(back.build, run.build);
  EXPECT_EQ(back.level, 2);
  EXPECT_EQ(back.finishMilliseconds, 1234);
  EXPECT_EQ(back.firstStepOffset, run.firstStepOffset);
  EXPECT_EQ(back.frameTimes, run.frameTimes) << "frame times exactly, a paused one included";
  EXPECT_EQ(back.okFrame, 3);
  EXPECT_EQ(back.clockFrame, 9);
  EXPECT_EQ(back.steps, run.steps) << "every step's inputs exactly";
  ASSERT_EQ(back.resets.size(), 1u);
  EXPECT_EQ(back.resets[0].step, 20u);
  EXPECT_EQ(back.resets[0].yaw, 90.5f);
  ASSERT_EQ(back.poses.size(), run.poses.size());
  for (std::size_t i = 0; i < run.poses.size(); ++i) {
    EXPECT_EQ(back.poses[i].position, run.poses[i].position);
    EXPECT_LT(Quaternion::Angle(back.poses[i].rotation, run.poses[i].rotation), 0.05f);
  }
  EXPECT_EQ(back.finishPose.position, run.finishPose.position);
  EXPECT_EQ(back.finishPose.rotation.y, run.finishPose.rotation.y) << "the finish pose is kept exactly";
  EXPECT_EQ(back.ReleaseStep(), 10u);
}

TEST(RunRecordingTest, InputsAreKeptAtTheResolutionTheCarIsDrivenWith) {
  const auto in = RunRecording::StepInput::Quantized(0.3f, 2.0f, -1.0f, false, true, false);
  EXPECT_EQ(in.forwardValue(), 1.0f) << "pedals are clamped to 0..1";
  EXPECT_EQ(in.reverseValue(), 0.0f);
  EXPECT_NEAR(in.steerValue(), 0.3f, 1.0f / 32767);
  EXPECT_EQ(RunRecording::StepInput::Quantized(-1, 0, 0, false, false, false).steerValue(), -1.0f);
  // Quantizing what was quantized changes nothing, so a replay drives the very same values.
  const auto again = RunRecording::StepInput::Quantized(in.steerValue(), in.forwardValue(), in.reverseValue(), false, true, false);
  EXPECT_EQ(again, in);
  EXPECT_EQ(RunRecording::StepInput::Quantized(std::nanf(""), 0, 0, false, false, false).steer, 0) << "no number, no steering";
}

TEST(RunRecordingTest, ABlobThatIsNotARunOfThisFormatIsRefusedSayingWhy) {
  const std::vector<std::uint8_t> good = StraightRun().Encode();
  auto with = [&](auto change) {
    std::vector<std::uint8_t> b = good;
    change(b);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* says;
  };
  const Case cases[] = {
      {"empty", {}, "not a recorded run"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a recorded run"},
      {"another format", with([](auto& b) { b[4] = 7; }), "recorded in format 7"},
      {"a flipped byte", with([](auto& b) { b[b.size() / 2] ^= 0x10; }), "checksum"},
      {"cut short", with([](auto& b) { b.resize(b.size() - 9); }), "checksum"},
  };
  for (const Case& c : cases) {
    try {
      RunRecording::Decode(c.bytes);
      ADD_FAILURE() << c.what << " was taken";
    } catch (const RunFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(RunRecordingTest, ADamagedBlobWithAMatchingChecksumIsStillRefused) {
  // The checksum is no seal: the lengths inside are checked against what is there.
  std::vector<std::uint8_t> b = StraightRun().Encode();
  b.resize(b.size() - 4 - 40);  // the poses cut off, then sealed again
  std::uint32_t hash = 2166136261u;
  for (std::uint8_t byte : b) hash = (hash ^ byte) * 16777619u;
  b.resize(b.size() + 4);
  std::memcpy(b.data() + b.size() - 4, &hash, 4);
  EXPECT_THROW(RunRecording::Decode(b), RunFormatError);
}

TEST(RunRecordingTest, TheGhostsPoseFollowsTheKeptPosesFromTheRelease) {
  const RunRecording run = StraightRun();
  const float step = run.fixedDeltaTime;
  // Before GO it waits where the run stood; at a kept pose it is there; between, in between.
  EXPECT_EQ(run.PoseAt(-3).position, run.poses[0].position);
  EXPECT_NEAR(run.PoseAt(0).position.z, 0.0f, 0.5f);
  EXPECT_NEAR(run.PoseAt(10 * step).position.z, 4.0f, 1e-3f) << "step 20 is pose 5";
  EXPECT_NEAR(run.PoseAt(12 * step).position.z, 4.8f, 1e-3f) << "halfway between two poses on a straight";
  EXPECT_EQ(run.PoseAt(1000).position, run.poses.back().position) << "after the end it stays at the last pose";
}

TEST(RunRecordingTest, ABestTimeKeepsItsRunOnlyWhenTheRunIsTheFastestOfItsCar) {
  Engine engine;
  Prefs& prefs = engine.prefs();
  struct Finish {
    int car;
    int ms;
    bool newBest;      // of the level
    int keptMsForCar;  // the run kept for the car after it
  };
  const Finish finishes[] = {
      {0, 50000, true, 50000},   // the first run
      {0, 52000, false, 50000},  // slower: neither the time nor the run
      {1, 51000, false, 51000},  // slower than the level's best, but car 1's first run
      {1, 49000, true, 49000},   // faster than both
      {0, 49500, false, 49500},  // car 0's best, not the level's
  };
  for (const Finish& f : finishes) {
    const RunRecording run = StraightRun(2, f.car, f.ms);
    EXPECT_EQ(BestTimes::Record(prefs, 2, static_cast<float>(f.ms) / 1000.0f, &run), f.newBest) << f.ms;
    ASSERT_TRUE(BestTimes::BestRun(prefs, 2, f.car)) << f.ms;
    EXPECT_EQ(BestTimes::BestRun(prefs, 2, f.car)->finishMilliseconds, f.keptMsForCar) << f.ms;
  }
  EXPECT_EQ(prefs.GetInt(progress::BestTimeKey(2)), 49000);
  EXPECT_EQ(BestTimes::FastestRun(prefs, 2, 10)->car, 1);
}

TEST(RunRecordingTest, AKeptRunThatCannotBeReadIsRefusedInOneLineAndReplaced) {
  Engine engine;
  Prefs& prefs = engine.prefs();
  struct Case {
    const char* what;
    std::function<void()> store;
    const char* says;
  };
  const Case cases[] = {
      {"bytes of nothing", [&] { prefs.SetBlob(progress::BestRunKey(2, 0), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); },
       "not a recorded run"},
      {"a text", [&] { prefs.SetString(progress::BestRunKey(2, 0), "fast"); }, "not a recorded run"},
      {"another level's run", [&] { prefs.SetBlob(progress::BestRunKey(2, 0), StraightRun(5, 0).Encode()); },
       "recorded on build index 5"},
      {"another car's run", [&] { prefs.SetBlob(progress::BestRunKey(2, 0), StraightRun(2, 3).Encode()); },
       "with car 3"},
  };
  for (const Case& c : cases) {
    c.store();
    std::vector<std::string> refusals;
    EXPECT_EQ(BestTimes::FastestRun(prefs, 2, 10, &refusals), std::nullopt) << c.what;
    ASSERT_EQ(refusals.size(), 1u) << c.what;
    EXPECT_NE(refusals[0].find(c.says), std::string::npos) << c.what << ": " << refusals[0];
    EXPECT_EQ(refusals[0].find('\n'), std::string::npos);
    // The next finish with the car puts a readable run in its place, however slow.
    const RunRecording run = StraightRun(2, 0, 90000);
    BestTimes::Record(prefs, 2, 90.0f, &run);
    EXPECT_EQ(BestTimes::BestRun(prefs, 2, 0)->finishMilliseconds, 90000) << c.what;
    prefs.Delete(progress::BestTimeKey(2));
  }
}

}  // namespace
}  // namespace tarmac
