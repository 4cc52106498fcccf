/*
 * Answers questions about the two waypoints around a position, either of which may be absent.
 */
#include "waypoints/waypoint_pair.h"

namespace tarmac {

float WaypointPair::DistanceBetween() const {
  // Throws rather than returning 0, which would look like two waypoints at the same place.
  if (!Behind || !InFront) {
    throw MissingReferenceError("WaypointPair " + ToString() + " needs both waypoints for DistanceBetween");
  }
  return (InFront->Position - Behind->Position).magnitude();
}

// With one side absent the other is returned unmeasured; with both absent the result is an empty
// reference.
WaypointRef WaypointPair::GetClosest(Vector3 position) const {
  if (!Behind) return InFront;
  if (!InFront) return Behind;
  float behind = (Behind->Position - position).sqrMagnitude();
  float inFront = (InFront->Position - position).sqrMagnitude();
  // Squared distances order like the distances themselves, and a tie goes to InFront.
  return behind < inFront ? Behind : InFront;
}

std::string WaypointPair::ToString() const {
  return "{" + (Behind ? Behind->ToString() : std::string("null")) + ";" +
         (InFront ? InFront->ToString() : std::string("null")) + "}";
}

void WaypointPair::Describe(TypeInfo<WaypointPair>& t) {
  t.Field("Behind", &WaypointPair::Behind, kByText).Field("InFront", &WaypointPair::InFront, kByText);
}

}  // namespace tarmac
