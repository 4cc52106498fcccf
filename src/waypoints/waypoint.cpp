/*
 * Resolves waypoint links at the moment of use and lists a waypoint's fields for reflection.
 */
#include "waypoints/waypoint.h"

namespace tarmac {

Waypoint* WaypointLink::operator->() const {
  Waypoint* w = Get();
  // An expired target counts as unset here, whereas ToString reports both cases as "null".
  if (!w) throw MissingReferenceError("reference to Waypoint is not set");
  return w;
}

std::string WaypointLink::ToString() const {
  Waypoint* w = Get();
  return w ? w->ToString() : "null";
}

void Waypoint::Describe(TypeInfo<Waypoint>& t) {
  t.Field("Position", &Waypoint::Position)
      .Field("Next", &Waypoint::Next, kByText)
      .Field("Previous", &Waypoint::Previous, kByText)
      .Field("DistancePosition", &Waypoint::DistancePosition)
      .Field("Number", &Waypoint::Number);
}

}  // namespace tarmac
