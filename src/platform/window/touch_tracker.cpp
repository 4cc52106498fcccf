/*
 * Gathers pointer events into a list of tracked touches and turns it into phased touches once per
 * frame. Down adds an entry, Move and Up change the live entry of their source, and Frame compares
 * each entry with its last reported position. An entry is erased only after Frame has reported its
 * end.
 */
#include "platform/window/touch_tracker.h"

#include <algorithm>

namespace tarmac {

TouchTracker::Tracked* TouchTracker::Find(std::int64_t source) {
  for (auto& t : active_)
    if (t.source == source && !t.ended) return &t;
  return nullptr;
}

int TouchTracker::FreeFingerId() const {
  // Finger ids are small and reused, lowest free first, as on phones.
  for (int id = 0;; ++id)
    if (std::none_of(active_.begin(), active_.end(), [&](const Tracked& t) { return t.fingerId == id; })) return id;
}

void TouchTracker::Down(std::int64_t source, Vector2 position) {
  if (Tracked* t = Find(source)) {
    t->position = position;
    return;
  }
  // A source pressed again before its lift was reported gets a second entry with another finger
  // id, because Find skips ended ones.
  Tracked t;
  t.source = source;
  t.fingerId = FreeFingerId();
  t.position = t.reportedPosition = position;
  active_.push_back(t);
}

void TouchTracker::Move(std::int64_t source, Vector2 position) {
  if (Tracked* t = Find(source)) t->position = position;
}

void TouchTracker::Up(std::int64_t source, Vector2 position) {
  if (Tracked* t = Find(source)) {
    t->position = position;
    t->ended = true;
  }
}

void TouchTracker::CancelAll() {
  for (auto& t : active_) {
    t.ended = true;
    t.canceled = true;
  }
}

std::vector<Touch> TouchTracker::Frame() {
  std::vector<Touch> out;
  for (auto& t : active_) {
    Touch touch;
    touch.fingerId = t.fingerId;
    touch.position = t.position;
    touch.deltaPosition = t.reported ? t.position - t.reportedPosition : Vector2{};
    // The first report is Began even for a touch that has already ended; it stays listed, and the
    // next call gives Ended or Canceled.
    if (!t.reported) {
      touch.phase = TouchPhase::Began;
    } else if (t.ended) {
      touch.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    } else {
      touch.phase = touch.deltaPosition.x != 0 || touch.deltaPosition.y != 0 ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    out.push_back(touch);
    t.reportedPosition = t.position;
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) t.source = -1;  // gone after this frame
    t.reported = true;
  }
  active_.erase(std::remove_if(active_.begin(), active_.end(), [](const Tracked& t) { return t.source == -1; }),
                active_.end());
  return out;
}

}  // namespace tarmac
