/*
 * Turns a finger's drag around the wheel image into a signed turn in degrees, and that turn into
 * the shared axis. A press stores zRot, the image's angle plus the finger's; each drag subtracts
 * the new finger angle from it to find the wanted image angle, adds the difference to rotation and
 * measures zRot again. Without a press first, a drag would start from a stale zRot.
 */
#include "driving/steering_wheel.h"

#include <cmath>

#include "driving/steering_wheel_rotate_back.h"
#include "platform/core/game_object.h"

namespace tarmac {

namespace {
// Degrees per radian, as the wheel's angles have always been converted.
constexpr float kR2D = 57.29578f;
}  // namespace

float SteeringWheel::axis = 0;

void SteeringWheel::Describe(TypeInfo<SteeringWheel>& t) {
  t.Field("steeringWheel", &SteeringWheel::steeringWheel)
      .Field("backToZeroDegreeRotation", &SteeringWheel::backToZeroDegreeRotation)
      .Field("zRot", &SteeringWheel::zRot)
      .Field("maxAngle", &SteeringWheel::maxAngle)
      .Field("returnValue", &SteeringWheel::returnValue)
      .Field("spinBackToCenter", &SteeringWheel::spinBackToCenter)
      .Field("spinBackToCenterPositionSpeed", &SteeringWheel::spinBackToCenterPositionSpeed)
      .Field("angle", &SteeringWheel::angle)
      .Field("rotation", &SteeringWheel::rotation)
      .Static("axis", &SteeringWheel::axis)
      .Handler("OnPointerDown", &SteeringWheel::OnPointerDown)
      .Handler("RotateWheel", &SteeringWheel::RotateWheel)
      .Handler("OnDragEnd", &SteeringWheel::OnDragEnd);
}
TARMAC_REGISTER(SteeringWheel)

void TurnAboutViewAxis(GameObject& element, float degrees) {
  element.transform().SetRotation(Quaternion::AngleAxis(degrees, Vector3{0, 0, 1}));
}

// Whole turns are lost here: an image set to -90 or to -450 reads back as 270, which is why
// rotation is accumulated separately.
float ViewAxisAngle(const GameObject& element) { return element.transform().eulerAngles().z; }

float SteeringWheel::FingerAngle(const PointerEventData& data) const {
  Vector3 centre = steeringWheel->transform().position();
  // The x difference first: 0 with the finger straight below the centre, growing clockwise.
  return std::atan2(centre.x - data.position.x, centre.y - data.position.y);
}

void SteeringWheel::OnPointerDown(PointerEventData data) {
  if (!data.hasPosition) return;
  // Stopped first, since its Update would go on changing rotation while the finger holds the
  // wheel.
  backToZeroDegreeRotation->SetEnabled(false);
  GameObject& wheel = *steeringWheel;
  held_ = true;
  if (showing_) {
    showing_ = false;
    TurnAboutViewAxis(wheel, -rotation);
  }
  angle = FingerAngle(data);
  zRot = ViewAxisAngle(wheel) + angle * kR2D;
  // The angle the wheel has already: pressing grips the wheel without moving it.
  TurnAboutViewAxis(wheel, zRot - angle * kR2D);
}

void SteeringWheel::RotateWheel(PointerEventData data) {
  if (!data.hasPosition) return;
  GameObject& wheel = *steeringWheel;
  const float current = ViewAxisAngle(wheel);
  angle = FingerAngle(data);
  const float wanted = zRot - angle * kR2D;
  // The shorter way round, so crossing 0 does no harm: from 10 to a wanted -10 adds 20 clockwise
  // degrees, not -340.
  rotation += Mathf::DeltaAngle(wanted, current);
  if (-maxAngle < rotation && rotation < maxAngle) {
    TurnAboutViewAxis(wheel, wanted);
  } else if (rotation > maxAngle) {
    // A turn of 350 plus 20 is cut to 360, so dragging back takes effect at once instead of first
    // using up the excess.
    rotation = maxAngle;
    TurnAboutViewAxis(wheel, -maxAngle);
  } else if (rotation < -maxAngle) {
    rotation = -maxAngle;
    TurnAboutViewAxis(wheel, maxAngle);
  }
  // At the limit the wheel may not have followed the finger: measure from where it stands.
  zRot = ViewAxisAngle(wheel) + angle * kR2D;
  axis = AxisValue();
}

void SteeringWheel::OnDragEnd() {
  held_ = false;
  if (spinBackToCenter) backToZeroDegreeRotation->SetEnabled(true);
}

bool SteeringWheel::Resting() const {
  const SteeringWheelRotateBack* back = backToZeroDegreeRotation.Get();
  // The exact test against 0 works because the spin back ends by setting rotation to 0 itself.
  return !held_ && rotation == 0 && !(back && back->enabled());
}

void SteeringWheel::ShowTurn(float degrees) {
  if (!Resting()) return;
  GameObject* wheel = steeringWheel.Get();
  if (!wheel) return;
  TurnAboutViewAxis(*wheel, -degrees);
  showing_ = degrees != 0;
}

}  // namespace tarmac
