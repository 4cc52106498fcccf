#include "flow/finish_camera.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace tarmac {

void Finish_Camera::Describe(TypeInfo<Finish_Camera>& t) {
  t.Field("targetTag", &Finish_Camera::targetTag)
      .Field("viewOffset", &Finish_Camera::viewOffset)
      .Field("lookHeight", &Finish_Camera::lookHeight)
      .Field("aimAside", &Finish_Camera::aimAside)
      .Field("smooth", &Finish_Camera::smooth)
      .Field("showInstead", &Finish_Camera::showInstead)
      .RuntimeField("target", &Finish_Camera::target);
}
TARMAC_REGISTER(Finish_Camera)

Vector3 Finish_Camera::ViewPoint(Vector3 carPosition, Vector3 carForward) const {
  Vector3 ahead = Vector3{carForward.x, 0, carForward.z}.normalized();
  if (ahead == Vector3::zero()) ahead = Vector3::forward();  // a car standing on its nose
  const Vector3 right = Vector3::Cross(Vector3::up(), ahead);
  return carPosition + right * viewOffset.x + Vector3::up() * viewOffset.y + ahead * viewOffset.z;
}

void Finish_Camera::Awake() {
  sceneLocalPosition_ = transform().localPosition();
  sceneLocalRotation_ = transform().localRotation();
}

void Finish_Camera::OnEnable() {
  GameObject* car = engine().FindWithTag(targetTag);
  target = car ? &car->transform() : nullptr;
  if (!target) return;  // no car to frame: the camera keeps the scene's view
  lastCarPosition_ = target->position();
  carVelocity_ = Vector3::zero();
  transform().SetPosition(ViewPoint(target->position(), target->forward()));
  Aim();
}

void Finish_Camera::LateUpdate() {
  if (showInstead && showInstead->activeInHierarchy()) {
    transform().SetLocalPosition(sceneLocalPosition_);
    transform().SetLocalRotation(sceneLocalRotation_);
    return;
  }
  if (!target) return;
  const float dt = engine().time.deltaTime;
  if (dt <= 0) return;  // paused, or held by an ad
  const Vector3 car = target->position();
  carVelocity_ = (car - lastCarPosition_) / dt;
  lastCarPosition_ = car;
  // Easing after a point that runs `smooth` seconds ahead of the car keeps the camera at its
  // offset from a car at a steady speed, instead of lagging behind it.
  const float follow = smooth > 0 ? 1 - std::exp(-dt / smooth) : 1.0f;
  const Vector3 wanted = ViewPoint(car + carVelocity_ * smooth, target->forward());
  transform().SetPosition(Vector3::Lerp(transform().position(), wanted, follow));
  Aim();
}

void Finish_Camera::Aim() {
  const Vector3 toCar = target->position() + Vector3::up() * lookHeight - transform().position();
  if (toCar.magnitude() < 1e-3f) return;
  transform().SetRotation(Quaternion::AngleAxis(aimAside, Vector3::up()) * Quaternion::LookRotation(toCar));
}

}  // namespace tarmac
