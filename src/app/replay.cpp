/*
 * Drives a kept run again from its recorded frame times, OK press, clock start and resets, and
 * prints a time only if the drive matches the recording. RunReplay parses the options, sets up the
 * engine, picks the run from the player's store, swaps in a store in memory and only then loads
 * the scene. The run reaches the recorder through the static Run_Recorder::driveFrom, which is set
 * before the load and cleared on the way out. After the loop the path, finish pose and finish time
 * are checked together.
 */
#include "app/replay.h"

#include <charconv>
#include <cstdio>

#include "app/autopilot.h"
#include "app/game_setup.h"
#include "app/replay_video.h"
#include "driving/vehicle_camera.h"
#include "flow/best_times.h"
#include "flow/progress_keys.h"
#include "flow/race_timer.h"
#include "flow/run_recorder.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/prefs.h"

namespace tarmac::app {

namespace {

// Farther than this from a kept pose, the drive is not the one that was recorded.
constexpr double kDriftMetres = 0.05;
// Frames driven past the run's end before a drive that has not finished is given up.
constexpr int kExtraFrames = 300;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "tarmac: %s\n", message.c_str());
  return 2;
}

// The whole text must be the number: "12x" stops at the x and is refused, as are an empty text and
// a value too large for int. "-3" parses, so Parse tests the car index for a negative itself.
int Whole(const std::string& option, const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    throw UsageError("option " + option + ": '" + text + "' is not a whole number");
  return value;
}

struct ReplayOptions {
  RunOptions run;
  int level = -1;
  int car = -1;  // -1: the level's fastest kept run
  std::string video;  // an MP4 of the drive, when given
};

// Takes out the replay's own options and passes the others on, in their order, to ParseRunOptions.
ReplayOptions Parse(const std::vector<std::string>& args) {
  ReplayOptions o;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--car") {
      if (i + 1 >= args.size()) throw UsageError("option --car needs a value");
      o.car = Whole(a, args[++i]);
      if (o.car < 0) throw UsageError("option --car: a car index is 0 or more");
    } else if (a == "--video") {
      if (i + 1 >= args.size()) throw UsageError("option --video needs a value");
      o.video = args[++i];
    } else {
      rest.push_back(a);
    }
  }
  o.run = ParseRunOptions(rest, true);
  // The scene argument doubles as the level, so here it has to be a build index and not a name.
  o.level = Whole("LEVEL", o.run.scene);
  return o;
}

}  // namespace

int RunReplay(const std::vector<std::string>& args, const std::string& executable) {
  ReplayOptions o = Parse(args);
  // No ad ever loads: a full-screen one would hold frames the drive did not have.
  o.run.adsMode = "none";
  Engine engine;
  engine.AddSystem(std::make_unique<AudioMixer>(engine, false));
  try {
    SetUpEngine(engine, o.run, executable);
  } catch (const std::exception& e) {
    return Refuse(e.what());
  }

  const std::string which = "build index " + std::to_string(o.level) + (o.car >= 0 ? " with car " + std::to_string(o.car) : "");
  std::optional<RunRecording> run;
  try {
    std::string refusal;
    if (o.car >= 0) {
      run = BestTimes::BestRun(engine.prefs(), o.level, o.car, &refusal);
    } else {
      std::vector<std::string> refusals;
      run = BestTimes::FastestRun(engine.prefs(), o.level, 100, &refusals);
      if (!refusals.empty()) refusal = refusals.front();
    }
    // A refusal ends the replay only when no run was found; with a run in hand, the refusals of
    // others are dropped.
    if (!refusal.empty() && !run) return Refuse(refusal);
  } catch (const std::exception& e) {
    return Refuse(e.what());
  }
  if (!run) return Refuse("no run is kept for " + which + " in " + engine.prefs().path());

  // The drive reads nothing but the run, and writes nowhere the player keeps anything.
  const int storedBest = engine.prefs().GetInt(progress::BestTimeKey(o.level));
  auto scratch = Prefs::Open(":memory:");
  scratch->SetInt(progress::kCurrentCar, run->car);
  scratch->SetInt(progress::kGhosts, 0);
  if (storedBest > 0) scratch->SetInt(progress::BestTimeKey(o.level), storedBest);  // for the HUD
  engine.SetPrefs(std::move(scratch));
  // Resets are keyed to step numbers, so the steps must be as long as they were in the recording.
  engine.time.fixedDeltaTime = run->fixedDeltaTime;

  Run_Recorder::driveFrom = &*run;
  // Clears the static pointer on every return below. It is declared after run, so it is destroyed
  // first and the pointer never outlives the run it points to.
  struct Undo {
    ~Undo() { Run_Recorder::driveFrom = nullptr; }
  } undo;
  try {
    LoadFirstScene(engine, o.run);
  } catch (const std::exception& e) {
    return Refuse(e.what());
  }

  VehicleCamera* camera = nullptr;
  Race_Timer* timer = engine.FindObjectOfType<Race_Timer>();
  Run_Recorder* driver = nullptr;
  std::size_t nextReset = 0;
  // Declared after engine, so that on any return the film's renderer is destroyed before the
  // engine it draws.
  ReplayVideo video;
  std::string videoError;
  if (!o.video.empty() && !video.Open(engine, o.video, o.run.width, o.run.height, &videoError)) return Refuse(videoError);
  const long frames = static_cast<long>(run->frameTimes.size());
  try {
    // Past the recorded frames each step is 1/60 s, so the 300 extra frames give a late finish 5
    // s. The loop ends as soon as the timer has stopped.
    for (long f = 0; f < frames + kExtraFrames && !(timer && timer->stopped()); ++f) {
      const double dt = f < frames ? run->frameTimes[static_cast<std::size_t>(f)] : 1.0 / 60.0;
      // A frame of no game time was a paused one: it owes no step, as it did then.
      engine.time.timeScale = dt > 0 ? 1.0f : 0.0f;
      engine.Step(dt > 0 ? dt : 1.0 / 60.0, [&] {
        // Puts the physics clock at its recorded distance from the game clock, so that the steps
        // fall into the same frames as in the drive.
        if (f == 0) engine.time.fixedTime = engine.time.time + run->firstStepOffset;
        // As the drive's OK was pressed: the countdown it begins lets the rivals go at GO too.
        if (camera && f == run->okFrame) PressRaceInfoOk(*camera);
        if (timer && f == run->clockFrame) timer->Start_Timer();
        // Resets go by the driver's step count, not by the frame. The index only moves forward,
        // and the loop lets several resets of the same step follow one another.
        while (camera && driver && nextReset < run->resets.size() &&
               run->resets[nextReset].step == static_cast<std::uint32_t>(driver->steps)) {
          VehicleCamera::ResetBody(*camera->myRigidbody, run->resets[nextReset++].yaw);
        }
      });
      // Looked up after the step, until found. The first frame's callback therefore still has no
      // camera or driver and skips the inputs that need them.
      if (!camera) camera = engine.FindObjectOfType<VehicleCamera>();
      if (!driver) driver = engine.FindObjectOfType<Run_Recorder>();
      if (!timer) timer = engine.FindObjectOfType<Race_Timer>();
      if (!o.video.empty() && !video.Frame(engine.time.time, &videoError)) return Refuse(videoError);
    }
    // The film is closed before the verdict, so it is completed even for a drive that drifted, and
    // a failed film gives status 2 whatever the drive did.
    if (!video.Close(&videoError)) return Refuse(videoError);
  } catch (const std::exception& e) {
    return Refuse(e.what());
  }
  if (!camera || !timer || !driver || !camera->target) return Refuse("build index " + std::to_string(o.level) + " is not a car race");

  const Transform& car = *camera->target;
  const double finishOff = Vector3::Distance(car.position(), run->finishPose.position);
  const long long ms = BestTimes::Milliseconds(timer->elapsed);
  // Positions may differ by up to kDriftMetres, but the time must agree to the millisecond: 83457
  // against a kept 83456 is a drift.
  const bool same = timer->stopped() && driver->largestDeviation <= kDriftMetres && finishOff <= kDriftMetres &&
                    ms == run->finishMilliseconds;
  if (!same) {
    char where[160];
    // Leaving the path is reported first, because it tells when the drives parted. "A different
    // finish" covers both another time and another resting place.
    if (driver->largestDeviation > kDriftMetres) {
      std::snprintf(where, sizeof where, "%.2f m off its kept path %.1f s after GO", driver->largestDeviation,
                    run->SecondsSinceRelease(static_cast<std::size_t>(driver->deviationStep)));
    } else {
      std::snprintf(where, sizeof where, "%s", timer->stopped() ? "a different finish" : "no finish");
    }
    std::fprintf(stderr,
                 "tarmac: the run kept for build index %d with car %d was recorded by \"%s\" and drifts here (%s); "
                 "its time is not shown\n",
                 o.level, run->car, run->build.c_str(), where);
    return 1;
  }
  // Adding 1000 and cutting the first digit keeps the leading zeros: a stored 83045 gives 83 and
  // 1045, which prints as 83.045.
  std::printf("Replay of build index %d with car %d: finish time %lld.%03lld s (%s); kept best %s\n", o.level, run->car,
              ms / 1000, ms % 1000, BestTimes::Format(timer->elapsed).c_str(),
              storedBest > 0 ? (std::to_string(storedBest / 1000) + "." + std::to_string(1000 + storedBest % 1000).substr(1) + " s").c_str() : "none");
  if (!o.run.screenshotFile.empty()) {
    std::string error;
    if (!TakeScreenshot(engine, o.run, &error)) return Refuse(error);
  }
  return 0;
}

}  // namespace tarmac::app
