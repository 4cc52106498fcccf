#include "waypoints/waypoint_ref.h"

namespace tarmac {

void WaypointRef::Hold(const std::shared_ptr<Waypoint>& w) { w->holders_.share = w; }

void WaypointRef::Hold(Waypoint* w) { w->holders_.share = w->shared_from_this(); }

void WaypointRef::Unhold(Waypoint* w) {
  // Moved out first: dropping the share may destroy the waypoint.
  std::shared_ptr<Waypoint> last = std::move(w->holders_.share);
}

void WaypointRef::RefuseMissing() { throw MissingReferenceError("reference to Waypoint is not set"); }

}  // namespace tarmac
