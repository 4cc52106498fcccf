// The autopilot's kart path: it holds the on-screen "Vertical" and "Horizontal" axes, as a
// player's thumbs on the Gas, Brake, < and > buttons do, aiming at a point a look-ahead
// further along the road. A kart has no wheels to slip and turns at a fixed rate per unit of
// axis, so the axis follows the heading error to that point; the kart's own recovery puts it
// back on the road when it is stuck.
#include <algorithm>
#include <cmath>

#include "app/autopilot.h"
#include "karts/kart_script.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "spline/spline_former.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

namespace {

constexpr float kKartLookAhead = 4;        // m, plus kKartLookAheadTime seconds of travel
constexpr float kKartLookAheadTime = 0.4f;  // s
constexpr float kFullLockError = 25;        // degrees of heading error that take the full axis
constexpr float kLiftOffError = 70;         // beyond it the kart eases off to turn round

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// The point `distance` further along the waypoint chain from where `at` lies on it.
Vector3 PointAhead(const PathIntersectionData& at, float distance, std::size_t waypoints) {
  Vector3 from = at.ClosestPoint;
  const Waypoint* to = at.Waypoints.InFront ? &*at.Waypoints.InFront : nullptr;
  for (std::size_t i = 0; to && i <= waypoints; ++i) {
    const float span = (to->Position - from).magnitude();
    if (span >= distance) return from + (to->Position - from) * (distance / std::max(span, 1e-6f));
    distance -= span;
    from = to->Position;
    to = to->Next.Get();
  }
  return from;
}

}  // namespace

void Autopilot::KartUpdate(KartScript& kart) {
  Input& input = engine().input;
  if (input.GetKeyDown(toggleKey)) engaged = !engaged;
  if (engaged) return DriveKart(kart);
  if (driving_) {
    driving_ = false;
    input.SetScreenAxis("Vertical", 0);
    input.SetScreenAxis("Horizontal", 0);
  }
}

void Autopilot::DriveKart(KartScript& kart) {
  if (!road) throw MissingReferenceError("Autopilot on '" + gameObject().Path() + "' has no road");
  driving_ = true;
  const auto& module = road->WaypointsModule;
  if (!module || module->Waypoints().size() < 2) return;

  const Transform& t = kart.transform();
  const Vector3 position = t.position();
  const Rigidbody* body = kart.GetComponent<Rigidbody>();
  const float speed = body ? Flat(body->velocity).magnitude() : 0;

  lastQuery_ = module->GetPathIntersectionData(position, lastQuery_);
  pathDistance = lastQuery_.PathDistance;
  const Vector3 aim = PointAhead(lastQuery_, kKartLookAhead + kKartLookAheadTime * speed, module->Waypoints().size());
  const Vector3 forward = Flat(t.forward()).normalized();
  const Vector3 toAim = Flat(aim - position).normalized();
  // Positive to the right, as the kart's turn axis counts.
  const float error = std::atan2(Vector3::Dot(Vector3::Cross(forward, toAim), Vector3::up()),
                                 Vector3::Dot(forward, toAim)) * 180 / 3.14159265f;

  const float steer = std::clamp(error / kFullLockError, -1.0f, 1.0f);
  const float throttle = std::fabs(error) > kLiftOffError ? 0.4f : 1.0f;
  engine().input.SetScreenAxis("Vertical", throttle);
  engine().input.SetScreenAxis("Horizontal", steer);
}

}  // namespace tarmac
