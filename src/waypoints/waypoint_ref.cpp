#include "waypoints/waypoint_ref.h"

namespace tarmac {

void WaypointRef::Hold(const std::shared_ptr<Waypoint>& w) { w->holders_.share = w; }

void WaypointRef::Hold(Waypoint* w) { w->holders_.share = w->shared_from_this(); }

void WaypointRef::Unhold(Waypoint* w) {
  // Moved out first: dropping the share may destroy the waypoint.
  std::shared_ptr<Waypoint> last = std::move(w->holders_.share);
}

void WaypointRef::RefuseMissing() { throw MissingReferenceError("reference to Waypoint is not set"); }

namespace reflection_detail {
namespace {

struct WaypointRefType final : FieldType {
  WaypointRefType() : FieldType(FieldKind::Record, std::string(TypeNameOf<Waypoint>())) {
    record = &TypeOf<Waypoint>();
    recordShared = true;
  }
  void* RecordGet(void* f) const override { return static_cast<WaypointRef*>(f)->get(); }
  void* RecordMake(void* f) const override {
    auto& ref = *static_cast<WaypointRef*>(f);
    ref = WaypointRef(std::make_shared<Waypoint>());
    return ref.get();
  }
  void RecordReset(void* f) const override { *static_cast<WaypointRef*>(f) = nullptr; }
  std::string RecordText(const void* f) const override { return static_cast<const WaypointRef*>(f)->ToString(); }
};

}  // namespace

template <>
const FieldType& FieldTypeOf<WaypointRef>() {
  static const WaypointRefType type;
  return type;
}

}  // namespace reflection_detail
}  // namespace tarmac
