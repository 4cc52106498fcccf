#pragma once
// The engine's clocks. Frame f of a run has `time` = the sum of the frame times before it.

namespace tarmac {

struct Time {
  float deltaTime = 0;          // this frame's time; the fixed step's during fixed callbacks
  float fixedDeltaTime = 0.02f;
  double time = 0;              // game time at the start of this frame
  double fixedTime = 0;         // game time of the next fixed step
  double levelLoadTime = 0;     // game time at which the active scene was loaded
  long frameCount = 0;          // index of the current frame: 0 in the first one
  int targetFrameRate = 60;     // a window paces its frames to this; -1 leaves them unpaced
  bool inFixedStep = false;

  float timeSinceLevelLoad() const { return static_cast<float>(time - levelLoadTime); }
};

// Waits end at the first frame whose time reaches their end time; the tolerance keeps a
// sum of many frame times from missing an end time by a rounding error.
inline constexpr double kTimeTolerance = 1e-6;

}  // namespace tarmac
