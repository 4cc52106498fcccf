// What keeping runs costs: recording one physics step of the player's car (its inputs, and a
// pose every few steps), which every race does 50 times a second, and keeping a two-minute run
// with its best time in one committed transaction on a real file, which a new best does once.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "flow/best_times.h"
#include "flow/progress_keys.h"
#include "flow/run_recorder.h"
#include "flow/run_recording.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {
namespace {

void BM_RecordOneStep(benchmark::State& state) {
  Engine engine;
  engine.SetPlaying(true);
  GameObject* carObject = engine.CreateGameObject("Car");
  auto* car = carObject->AddComponent<VehicleController>();
  auto* recorder = engine.CreateGameObject("Camera")->AddComponent<Run_Recorder>();
  recorder->Attach(*car, 2, 0);
  long step = 0;
  for (auto _ : state) {
    // Inputs that change every step, as a wheel held by a finger gives.
    car->steerInput = static_cast<float>(step % 200) / 100.0f - 1.0f;
    car->forwardThrottle = static_cast<float>(step % 7) / 7.0f;
    car->beforeStep(*car);
    car->afterStep(*car);
    // A race of at most an hour: begin a new one, outside the timing, before the recorder's cap.
    if (++step % 180000 == 0) {
      state.PauseTiming();
      recorder->Attach(*car, 2, 0);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordOneStep)->Unit(benchmark::kNanosecond);

// A two-minute run as the autopilot drives it: the wheel moving every step, a pose every
// fourth, a frame time per frame of a window's jittering clock.
RunRecording TwoMinuteRun() {
  RunRecording run;
  run.build = RunRecordingBuild();
  run.level = 11;
  for (int i = 0; i < 7200; ++i) run.frameTimes.push_back(1.0 / 60 + (i % 13) * 1e-5);
  run.clockFrame = 240;
  for (int i = 0; i < 6000; ++i) {
    run.steps.push_back(RunRecording::StepInput::Quantized(static_cast<float>(i % 400) / 200.0f - 1, 1, 0, false, false, i < 200));
    if (i % RunRecording::kPoseEvery == 0)
      run.poses.push_back({{static_cast<float>(i) * 0.1f, 1, static_cast<float>(i) * 0.3f}, Quaternion::Euler(0, static_cast<float>(i % 360), 0)});
  }
  run.finishPose = run.poses.back();
  return run;
}

void BM_KeepANewBestRun(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarmac-runs-bench-XXXXXX").string();
  const std::string dir = mkdtemp(pattern.data()) ? pattern : std::string(".");
  {
    auto prefs = Prefs::Open(dir + "/progress.db");
    RunRecording run = TwoMinuteRun();
    state.counters["blob_bytes"] = static_cast<double>(run.Encode().size());
    int ms = 120000;
    for (auto _ : state) {
      // Each one a millisecond faster, so each is a new best that is written.
      if (ms < 1000) {
        state.PauseTiming();
        prefs->Delete(progress::BestTimeKey(11));
        prefs->Delete(progress::BestRunKey(11, 0));
        ms = 120000;
        state.ResumeTiming();
      }
      run.finishMilliseconds = --ms;
      benchmark::DoNotOptimize(BestTimes::Record(*prefs, 11, static_cast<float>(ms) / 1000.0f, &run));
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeepANewBestRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarmac
