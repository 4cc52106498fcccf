// VehicleCamera's two ways of following the car: the smoothed chase view and the car's fixed
// viewpoints, and the line of sight that pulls the chase view in.
#include "driving/angle_smoothing.h"
#include "driving/vehicle_camera.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace tarmac {

namespace {
// How quickly a fixed viewpoint's rotation is taken up: the share of the gap closed is
// frame time x this, so about a fifth of a second.
constexpr float kViewpointTurnRate = 5;
}  // namespace

void VehicleCamera::FollowViewpoint(float dt) {
  const auto& views = Viewpoints();
  const int k = Switch - 1;
  CheckIndex(k, static_cast<long long>(views.size()), "cameraSwitchView");
  const Transform& view = *views[static_cast<std::size_t>(k)];
  Transform& self = transform();
  self.SetPosition(view.position());
  self.SetRotation(Quaternion::Lerp(self.rotation(), view.rotation(), dt * kViewpointTurnRate));
}

void VehicleCamera::FollowChase(float dt) {
  Transform& self = transform();
  const Transform& car = *target;
  const Vector3 cameraAngles = self.eulerAngles();
  const Vector3 carAngles = car.eulerAngles();
  const float pitch = SmoothDampAngle(cameraAngles.x, carAngles.x + Angle, xVelocity, smooth, dt);
  const float yaw = SmoothDampAngle(cameraAngles.y, carAngles.y, yVelocity, smooth, dt);
  self.SetEulerAngles({pitch, yaw, 0});  // the camera never rolls with the car

  const Vector3 direction = self.rotation() * Vector3{0, 0, -1};
  const Vector3 pivot = car.position() + Vector3{0, height, 0};
  self.SetPosition(pivot + direction * AdjustLineOfSight(pivot, direction));
}

float VehicleCamera::AdjustLineOfSight(Vector3 target, Vector3 direction) {
  RaycastHit hit;
  if (Physics::Of(engine()).Raycast(target, direction, hit, distance, lineOfSightMask)) return hit.distance;
  return distance;
}

}  // namespace tarmac
