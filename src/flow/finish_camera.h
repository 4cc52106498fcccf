#pragma once
// Finish_Camera: the camera the finish sequence shows after the finish, framing the player's car.
// When it is shown it finds the car (the active object tagged targetTag) and stands at viewOffset
// from it in the frame of the car's heading (to its right, up, ahead), looking back at it from the
// front and the side; a car still rolling on is kept in that view, the camera easing after it
// over about `smooth` seconds, so a car that spins does not whip the view round. The view is
// turned aimAside degrees to the car's right of it, so the car stands in the left part of the
// picture, clear of the finish panels on the right. While showInstead is up (the claim spot with
// the car on offer) the camera stands where the scene put it, which frames that spot.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class Finish_Camera : public Behaviour {
 public:
  std::string targetTag = "Vehicle";
  Vector3 viewOffset{3.5f, 1.6f, 7};  // m from the car: to its right, up, ahead
  float lookHeight = 0.6f;            // m above the car's origin the camera aims at
  float aimAside = 25;                // degrees the view turns away from the car
  float smooth = 0.5f;                // s the camera takes to catch up with a moving car
  Ref<GameObject> showInstead;
  Ref<Transform> target;              // the car, found when the camera is shown

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  // Where the camera stands for a car at `carPosition` heading along `carForward`.
  Vector3 ViewPoint(Vector3 carPosition, Vector3 carForward) const;

  static void Describe(TypeInfo<Finish_Camera>& t);

 private:
  void Aim();

  Vector3 lastCarPosition_;
  Vector3 carVelocity_;
  Vector3 sceneLocalPosition_;
  Quaternion sceneLocalRotation_;
};

}  // namespace tarmac
