#pragma once
// Waypoint: one point of a spline's waypoint path, with its path distance and its links to the
// neighbouring waypoints. Waypoints are shared by identity: the module owns them, riders and
// query results keep references to them across recalculations.
#include <memory>
#include <string>

#include "platform/core/reflection.h"

namespace tarmac {

class Waypoint;

// A link to the next or previous waypoint. It does not keep its target alive, so a closed chain
// is no ownership cycle; a target that is gone reads as none.
class WaypointLink {
 public:
  WaypointLink() = default;
  WaypointLink(std::nullptr_t) {}
  WaypointLink(const std::shared_ptr<Waypoint>& target) : target_(target), raw_(target.get()) {}

  // The target, or nullptr when there is none.
  Waypoint* Get() const { return target_.expired() ? nullptr : raw_; }
  std::shared_ptr<Waypoint> Lock() const { return target_.lock(); }
  explicit operator bool() const { return Get() != nullptr; }
  // Throws MissingReferenceError when there is no target.
  Waypoint* operator->() const;
  Waypoint& operator*() const { return *operator->(); }

  bool operator==(const Waypoint* w) const { return Get() == w; }
  bool operator==(const std::shared_ptr<Waypoint>& w) const { return Get() == w.get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  // The target's text form, or "null".
  std::string ToString() const;
  static void Describe(TypeInfo<WaypointLink>&) {}

 private:
  std::weak_ptr<Waypoint> target_;
  Waypoint* raw_ = nullptr;  // valid while target_ has not expired
};

class Waypoint : public std::enable_shared_from_this<Waypoint> {
 public:
  Vector3 Position;
  WaypointLink Next;
  WaypointLink Previous;
  float DistancePosition = 0;
  int Number = 0;

  std::string ToString() const { return std::to_string(Number); }
  static void Describe(TypeInfo<Waypoint>& t);

 private:
  friend class WaypointRef;
  // The WaypointRefs to this waypoint and, while there are any, their share of its ownership.
  // A copy of a waypoint is another waypoint, which none of them refers to.
  struct Holders {
    Holders() = default;
    Holders(const Holders&) {}
    Holders& operator=(const Holders&) { return *this; }
    int count = 0;
    std::shared_ptr<Waypoint> share;
  };
  Holders holders_;
};

}  // namespace tarmac
