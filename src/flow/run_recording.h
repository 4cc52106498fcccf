#pragma once
// RunRecording: one drive of a race, kept so it can be shown again (the ghost) and driven again
// (a replay). It holds what the player's car was told at every physics step (wheel, pedals,
// handbrake, shift, whether it was held on the line), the frames the race ran in, the moments
// the race-info card was put away and the clock started, the car's resets, and the car's pose
// every few steps to draw it from.
//
// The inputs are kept at the resolution the car is driven with while a race records (the wheel
// in 1/32767ths, the pedals in 1/255ths: Quantized below), so driving them again gives the
// same steps bit for bit on the same build.
//
// Encode gives the compact, versioned blob the progress store keeps (a few tens of kilobytes
// for a two-minute race); Decode refuses anything that is not such a blob of this version, in
// one line saying what is wrong.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace tarmac {

class RunFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RunRecording {
  static constexpr std::uint16_t kVersion = 1;
  // Steps between two kept poses: 12.5 poses a second at the 0.02 s step, drawn interpolated.
  static constexpr int kPoseEvery = 4;

  struct StepInput {
    std::int16_t steer = 0;       // -32767..32767 for -1..1
    std::uint8_t forward = 0;     // 0..255 for 0..1
    std::uint8_t reverse = 0;
    bool handbrake = false;
    bool shift = false;
    bool held = false;
    bool operator==(const StepInput&) const = default;

    float steerValue() const { return static_cast<float>(steer) / 32767.0f; }
    float forwardValue() const { return static_cast<float>(forward) / 255.0f; }
    float reverseValue() const { return static_cast<float>(reverse) / 255.0f; }
    // The input at the resolution a recording keeps.
    static StepInput Quantized(float steer, float forward, float reverse, bool handbrake, bool shift, bool held);
  };
  struct Pose {
    Vector3 position;
    Quaternion rotation;
  };
  // A reset of the car (lifted and set upright), made before step `step`, facing `yaw` degrees.
  struct Reset {
    std::uint32_t step = 0;
    float yaw = 0;
  };

  std::string build;          // which build recorded it (a replay elsewhere may drift)
  int level = -1;             // build index
  int car = 0;                // car index
  int finishMilliseconds = 0; // the race clock at the finish
  float fixedDeltaTime = 0.02f;
  double firstStepOffset = 0;     // the fixed clock ahead of the game clock at the first frame
  std::vector<double> frameTimes; // game seconds of each frame from the car's spawn on
  int okFrame = -1;               // frame the race-info card was put away in (-1: never)
  int clockFrame = -1;            // frame the race clock started in
  std::vector<StepInput> steps;
  std::vector<Reset> resets;
  std::vector<Pose> poses;        // after steps 0, kPoseEvery, 2 kPoseEvery, ...
  Pose finishPose;                // after the step that reached the finish

  // The first step the car was not held on the line; steps.size() when it never was let go.
  std::size_t ReleaseStep() const;
  // The pose `seconds` after the release, between the kept poses; the first pose before it and
  // the last one after the end. Needs at least one pose.
  Pose PoseAt(double secondsSinceRelease) const;
  double SecondsSinceRelease(std::size_t step) const;

  std::vector<std::uint8_t> Encode() const;
  // Throws RunFormatError naming what is wrong: not a run, another version, damaged, cut short.
  static RunRecording Decode(const std::vector<std::uint8_t>& bytes);
};

// The build this program is, as a recording names it.
std::string RunRecordingBuild();

}  // namespace tarmac
