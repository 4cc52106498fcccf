#pragma once
// FramePacer: holds a windowed game to its target frame rate by sleeping out what is left of
// each frame, and measures the frame time the engine is stepped with.
#include <chrono>

namespace tarmac {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Waits until 1/targetFrameRate seconds have passed since the last call (no wait for a rate of
  // zero or less) and returns the seconds since then, capped so a stall (a dragged window, a
  // debugger) does not become one huge step.
  double Pace(int targetFrameRate);
  void Reset() { last_ = Clock::now(); }

  static constexpr double kMaxFrameSeconds = 0.1;

 private:
  Clock::time_point last_ = Clock::now();
};

}  // namespace tarmac
