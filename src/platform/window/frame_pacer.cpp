#include "platform/window/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace tarmac {

double FramePacer::Pace(int targetFrameRate) {
  if (targetFrameRate > 0) {
    const auto due = last_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
    // Sleep most of the way, then yield: sleeps overshoot by up to a millisecond or so.
    const auto early = due - std::chrono::milliseconds(1);
    if (Clock::now() < early) std::this_thread::sleep_until(early);
    while (Clock::now() < due) std::this_thread::yield();
  }
  const auto now = Clock::now();
  const double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return std::min(dt, kMaxFrameSeconds);
}

}  // namespace tarmac
