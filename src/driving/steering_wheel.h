#pragma once
// SteeringWheel: the on-screen wheel. The player presses it and turns it by dragging around its
// centre; the accumulated turn, limited to +-maxAngle degrees, is published as the one shared
// steering value `axis` that the chase camera copies into the car every frame. Releasing the
// wheel hands it to its SteeringWheelRotateBack, which spins it back to the centre.
//
// The wheel image is a UI element: the layout keeps its transform position at its screen centre
// in pixels, so the finger's angle around it is measured in screen pixels too.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class SteeringWheelRotateBack;

class SteeringWheel : public Behaviour {
 public:
  Ref<GameObject> steeringWheel;                       // the wheel image that turns
  Ref<SteeringWheelRotateBack> backToZeroDegreeRotation;
  float zRot = 0;        // degrees: the wheel's z angle plus the finger's angle at the last event
  float maxAngle = 360;  // degrees of turn allowed each way
  float returnValue = 180;  // axis at full turn
  bool spinBackToCenter = true;
  int spinBackToCenterPositionSpeed = 500;  // degrees per second
  float angle = 0;       // radians: the finger's angle around the wheel at the last event
  float rotation = 0;    // degrees of accumulated turn; positive is clockwise on screen

  // The published steering value: returnValue / maxAngle * rotation.
  static float axis;

  // Pointer-event handlers, bound by name on the wheel's EventTrigger. Events without a pointer
  // position are ignored.
  void OnPointerDown(PointerEventData data);
  void RotateWheel(PointerEventData data);
  void OnDragEnd();

  // Turns the wheel image `degrees` clockwise to show steering that comes from elsewhere (the
  // keys), but only while no finger holds the wheel and it rests at its centre: rotation and
  // axis stay the wheel's own. The next press puts the image back to the wheel's own turn
  // before gripping it, so a drag always starts from the turn that rotation says.
  void ShowTurn(float degrees);
  bool Resting() const;

  // axis for the current rotation; 0 for a wheel whose maxAngle is 0, which cannot turn (the
  // plain ratio would be 0 / 0).
  float AxisValue() const { return maxAngle == 0 ? 0.0f : returnValue / maxAngle * rotation; }

  static void Describe(TypeInfo<SteeringWheel>& t);

 private:
  // The finger's angle around the wheel's centre, radians.
  float FingerAngle(const PointerEventData& data) const;

  bool held_ = false;     // a finger is on the wheel: pressed and not yet let go
  bool showing_ = false;  // the image shows a turn from elsewhere, not the wheel's own
};

// Sets a UI element's rotation to `degrees` about the view axis (0, 0, 1).
void TurnAboutViewAxis(GameObject& element, float degrees);
// The element's z Euler angle as the engine reports it, in [0, 360).
float ViewAxisAngle(const GameObject& element);

}  // namespace tarmac
