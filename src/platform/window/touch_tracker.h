#pragma once
// TouchTracker: turns pointer events between frames (mouse presses, fingers) into each frame's
// touches with their phases. A touch that begins and ends between two frames is still seen:
// Began in one frame, Ended in the next.
#include <cstdint>
#include <vector>

#include "platform/core/input.h"

namespace tarmac {

class TouchTracker {
 public:
  // `source` tells devices apart (the mouse, each finger of each touch screen); positions are
  // screen pixels from the bottom-left.
  void Down(std::int64_t source, Vector2 position);
  void Move(std::int64_t source, Vector2 position);
  void Up(std::int64_t source, Vector2 position);
  // Every touch ends (the window lost focus).
  void CancelAll();

  // The touches of the frame about to run; advances the phases for the next one.
  std::vector<Touch> Frame();
  int activeCount() const { return static_cast<int>(active_.size()); }

 private:
  struct Tracked {
    std::int64_t source = 0;
    int fingerId = 0;
    Vector2 position, reportedPosition;
    bool reported = false;  // seen by a frame already
    bool ended = false;
    bool canceled = false;
  };
  Tracked* Find(std::int64_t source);
  int FreeFingerId() const;
  std::vector<Tracked> active_;
};

}  // namespace tarmac
