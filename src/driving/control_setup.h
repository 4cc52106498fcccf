#pragma once
// Control_Setup: puts the race scene's controls in line with the player's settings, every frame
// so a change in the pause panel or on another screen shows at once. The wheel scheme shows the
// on-screen wheel, the buttons scheme the left and right buttons, tilt steers by the
// accelerometer (the wheel stands in when the device has none); keyboard and gamepad clear the
// screen of the touch controls, pedals included. The steering sensitivity narrows the wheel's
// turn to full lock and speeds up the buttons and the tilt.
#include <vector>

#include "driving/steering_buttons.h"
#include "driving/steering_wheel.h"
#include "driving/tilt_steering.h"
#include "platform/core/component.h"

namespace tarmac {

class Control_Setup : public Behaviour {
 public:
  Ref<GameObject> wheelControls;   // the on-screen wheel
  Ref<GameObject> buttonControls;  // the left and right steering buttons
  std::vector<Ref<GameObject>> pedalControls;  // accelerator, brake, handbrake, shift
  Ref<SteeringWheel> steeringWheel;
  Ref<Steering_Buttons> steeringButtons;
  Ref<Tilt_Steering> tiltSteering;

  int scheme = 0;  // the scheme applied last, by its number in ControlScheme

  void Start() override;
  void Update() override;

  static void Describe(TypeInfo<Control_Setup>& t);

 private:
  float wheelMaxAngle_ = 0;  // the scene's own turn to full lock, at sensitivity 100%
  float wheelReturnValue_ = 0;
};

}  // namespace tarmac
