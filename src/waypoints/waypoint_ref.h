#pragma once
// WaypointRef: a reference to a waypoint for the records that are made and dropped every frame
// (path query results and waypoint pairs). Like a std::shared_ptr it keeps the waypoint alive
// while it exists, but it counts itself in the waypoint with a plain number: sharing it costs an
// addition, where sharing a std::shared_ptr costs two atomic operations. References to one
// waypoint are therefore made and dropped on one thread, as all game objects are.
#include <cassert>
#include <cstddef>
#include <memory>
#include <string>

#include "waypoints/waypoint.h"

namespace tarmac {

class WaypointRef {
 public:
  // Read and written by the reflection as a std::shared_ptr<Waypoint> field is: the waypoint's
  // fields (or, by text, its text form), and null for none.
  using element_type = Waypoint;
  static constexpr bool kSharesRecord = true;

  WaypointRef() = default;
  WaypointRef(std::nullptr_t) {}
  WaypointRef(const std::shared_ptr<Waypoint>& w) : p_(w.get()) {
    if (p_ && p_->holders_.count++ == 0) Hold(w);
  }
  // A waypoint owned by a std::shared_ptr (std::bad_weak_ptr otherwise), or nullptr.
  explicit WaypointRef(Waypoint* w) : p_(w) {
    if (p_ && p_->holders_.count++ == 0) Hold(p_);
  }
  // One more reference to `w`, which another WaypointRef holds already, or nullptr: only the
  // count goes up, as for a copy. Without the first reference's call to take a share, a query
  // that makes its result's references this way keeps its numbers in registers until it
  // writes the result.
  static WaypointRef Another(Waypoint* w) noexcept {
    assert(!w || w->holders_.count > 0);  // else the first reference must take a share
    WaypointRef r;
    r.p_ = w;
    if (w) ++w->holders_.count;
    return r;
  }
  WaypointRef(const WaypointRef& o) noexcept : p_(o.p_) {
    if (p_) ++p_->holders_.count;
  }
  WaypointRef(WaypointRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  WaypointRef& operator=(const WaypointRef& o) noexcept {
    WaypointRef copy(o);
    std::swap(p_, copy.p_);
    return *this;
  }
  WaypointRef& operator=(WaypointRef&& o) noexcept {
    // A record is mostly replaced by one of the same waypoints: the pointer then stays as it
    // is, unwritten, so that nothing read from it afterwards waits for the new record.
    if (p_ != o.p_) std::swap(p_, o.p_);
    o.Reset();
    return *this;
  }
  ~WaypointRef() { Reset(); }

  Waypoint* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Throws MissingReferenceError when there is no waypoint.
  Waypoint* operator->() const {
    if (!p_) RefuseMissing();
    return p_;
  }
  Waypoint& operator*() const { return *operator->(); }

  friend bool operator==(const WaypointRef& a, const WaypointRef& b) { return a.p_ == b.p_; }
  friend bool operator==(const WaypointRef& a, const std::shared_ptr<Waypoint>& b) { return a.p_ == b.get(); }
  friend bool operator==(const WaypointRef& a, std::nullptr_t) { return a.p_ == nullptr; }

  // The waypoint's text form, or "null".
  std::string ToString() const { return p_ ? p_->ToString() : "null"; }

 private:
  void Reset() {
    if (p_ && --p_->holders_.count == 0) Unhold(p_);
    p_ = nullptr;
  }
  // The first reference to the waypoint takes a share of its ownership, the last one drops it.
  static void Hold(const std::shared_ptr<Waypoint>& w);
  static void Hold(Waypoint* w);
  static void Unhold(Waypoint* w);
  [[noreturn]] static void RefuseMissing();

  Waypoint* p_ = nullptr;
};

}  // namespace tarmac
