#pragma once
// The engine's clocks. Frame f of a run has `time` = the sum of the frame times before it.
// Game time runs at `timeScale` times the wall clock: 0 stops it (a paused race), so the fixed
// steps, physics, scheduled calls and routines that wait seconds all stop with it, while the
// unscaled clock keeps running for whatever must move during a pause.

namespace tarmac {

struct Time {
  float deltaTime = 0;          // this frame's game time; the fixed step's during fixed callbacks
  float unscaledDeltaTime = 0;  // this frame's wall-clock time, whatever the time scale
  float fixedDeltaTime = 0.02f;
  double time = 0;              // game time at the start of this frame
  double unscaledTime = 0;      // wall-clock time at the start of this frame
  float timeScale = 1;          // game seconds per wall-clock second; 0 pauses, never negative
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
