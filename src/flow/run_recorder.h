#pragma once
// Run_Recorder: records the race as it is driven (RunRecording). The chase camera attaches it
// to the car it spawns; from then on, at every physics step it takes the car's inputs at a
// recording's resolution (the car drives those), and every few steps the car's pose. Every
// frame it keeps the frame's game time. The race's moments come from their owners: the
// race-info card's OK (NoteOk), the clock's start (NoteClockStart) and a reset (NoteReset).
// At the finish the race timer takes the run (TakeRun) to keep it when it is a best.
#include <optional>

#include "flow/run_recording.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class VehicleController;

class Run_Recorder : public Behaviour {
 public:
  // Three hours of steps; a race left running longer is not kept.
  static constexpr std::size_t kMaxSteps = 3 * 3600 * 50;

  // While set, a race's car is driven from this run instead of being recorded (a replay): each
  // step takes the run's inputs, and the poses reached are held against the run's.
  static const RunRecording* driveFrom;
  // Of a driven run: the farthest the car was from a kept pose (m), and that pose's step.
  double largestDeviation = 0;
  long deviationStep = -1;

  // In the dump: what has been recorded so far.
  int steps = 0;
  int frames = 0;
  bool finished = false;

  // Starts recording `car` (car index `carIndex`) on the level at `level`.
  void Attach(VehicleController& car, int level, int carIndex);
  void NoteOk();
  void NoteClockStart();
  void NoteReset(float yaw);
  // The run up to this moment, which reached the finish with `finishMilliseconds` on the
  // clock; later calls, and a recording cut off at kMaxSteps, give nothing.
  std::optional<RunRecording> TakeRun(int finishMilliseconds);
  // Stops recording (a replay drives the car itself).
  void Detach();

  void Update() override;
  void OnDestroy() override;

  static void Describe(TypeInfo<Run_Recorder>& t);

 private:
  int FrameIndexNow() const;
  void OnStep(VehicleController& car);
  void AfterStep(VehicleController& car);

  void DriveStep(VehicleController& car);
  void CheckPose(VehicleController& car);

  RunRecording run_;
  const RunRecording* driving_ = nullptr;
  std::size_t drivenSteps_ = 0;
  Ref<VehicleController> car_;
  long lastEngineFrame_ = -1;
  bool overflowed_ = false;
};

}  // namespace tarmac
