#include "flow/run_recorder.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {

void Run_Recorder::Describe(TypeInfo<Run_Recorder>& t) {
  t.RuntimeField("steps", &Run_Recorder::steps)
      .RuntimeField("frames", &Run_Recorder::frames)
      .RuntimeField("finished", &Run_Recorder::finished);
}
TARMAC_REGISTER(Run_Recorder)

const RunRecording* Run_Recorder::driveFrom = nullptr;

void Run_Recorder::Attach(VehicleController& car, int level, int carIndex) {
  Detach();
  run_ = RunRecording{};
  run_.build = RunRecordingBuild();
  run_.level = level;
  run_.car = carIndex;
  const Time& time = engine().time;
  run_.fixedDeltaTime = time.fixedDeltaTime;
  // The car is spawned before the frame's fixed steps: from here on the steps fall where the
  // fixed clock's lead over the game clock puts them, which a replay sets the same.
  run_.firstStepOffset = time.fixedTime - time.time;
  car_ = &car;
  driving_ = driveFrom;
  drivenSteps_ = 0;
  if (driving_) {
    car.beforeStep = [this](VehicleController& c) { DriveStep(c); };
    car.afterStep = [this](VehicleController& c) { CheckPose(c); };
    return;
  }
  car.beforeStep = [this](VehicleController& c) { OnStep(c); };
  car.afterStep = [this](VehicleController& c) { AfterStep(c); };
}

void Run_Recorder::DriveStep(VehicleController& car) {
  // Past the run's end the car coasts, let go: a run that drifted may still be short of the line.
  RunRecording::StepInput in;
  if (drivenSteps_ < driving_->steps.size()) in = driving_->steps[drivenSteps_];
  car.steerInput = in.steerValue();
  car.forwardThrottle = in.forwardValue();
  car.reverseThrottle = in.reverseValue();
  car.handbrakeOn = in.handbrake;
  car.shiftOn = in.shift;
  car.held = in.held;
  steps = static_cast<int>(++drivenSteps_);
}

void Run_Recorder::CheckPose(VehicleController& car) {
  const std::size_t step = drivenSteps_ - 1;
  if (step % RunRecording::kPoseEvery != 0) return;
  const std::size_t pose = step / RunRecording::kPoseEvery;
  if (pose >= driving_->poses.size()) return;
  const double off = Vector3::Distance(car.transform().position(), driving_->poses[pose].position);
  if (off > largestDeviation) largestDeviation = off, deviationStep = static_cast<long>(step);
}

void Run_Recorder::Detach() {
  if (VehicleController* car = car_.Get()) {
    car->beforeStep = nullptr;
    car->afterStep = nullptr;
  }
  car_ = nullptr;
}

void Run_Recorder::OnDestroy() { Detach(); }

// The frame now running, counted from the car's spawn in the frames the game moved in.
int Run_Recorder::FrameIndexNow() const {
  const int recorded = static_cast<int>(run_.frameTimes.size());
  return lastEngineFrame_ == engine().CurrentFrame() ? recorded - 1 : recorded;
}

void Run_Recorder::Update() {
  if (!car_ || finished) return;
  lastEngineFrame_ = engine().CurrentFrame();
  run_.frameTimes.push_back(engine().FrameGameTime());
  frames = static_cast<int>(run_.frameTimes.size());
}

void Run_Recorder::NoteOk() {
  if (car_ && !finished && run_.okFrame < 0) run_.okFrame = FrameIndexNow();
}

void Run_Recorder::NoteClockStart() {
  if (car_ && !finished && run_.clockFrame < 0) run_.clockFrame = FrameIndexNow();
}

void Run_Recorder::NoteReset(float yaw) {
  if (car_ && !finished) run_.resets.push_back({static_cast<std::uint32_t>(run_.steps.size()), yaw});
}

void Run_Recorder::OnStep(VehicleController& car) {
  if (finished) return;
  if (run_.steps.size() >= kMaxSteps) {
    overflowed_ = true;
    return;
  }
  const auto in = RunRecording::StepInput::Quantized(car.steerInput, car.forwardThrottle, car.reverseThrottle,
                                                     car.handbrakeOn, car.shiftOn, car.held);
  // The car drives what is kept, so driving it again is the same drive.
  car.steerInput = in.steerValue();
  car.forwardThrottle = in.forwardValue();
  car.reverseThrottle = in.reverseValue();
  run_.steps.push_back(in);
  steps = static_cast<int>(run_.steps.size());
}

void Run_Recorder::AfterStep(VehicleController& car) {
  if (finished || overflowed_ || run_.steps.empty()) return;
  if ((run_.steps.size() - 1) % RunRecording::kPoseEvery == 0)
    run_.poses.push_back({car.transform().position(), car.transform().rotation()});
}

std::optional<RunRecording> Run_Recorder::TakeRun(int finishMilliseconds) {
  VehicleController* car = car_.Get();
  if (!car || driving_ || finished || overflowed_ || run_.poses.empty() || run_.clockFrame < 0) return std::nullopt;
  finished = true;
  // The finish comes inside this frame's steps: its time is kept too, so a replay runs it whole.
  run_.frameTimes.push_back(engine().FrameGameTime());
  frames = static_cast<int>(run_.frameTimes.size());
  run_.finishMilliseconds = finishMilliseconds;
  run_.finishPose = {car->transform().position(), car->transform().rotation()};
  return std::move(run_);
}

}  // namespace tarmac
