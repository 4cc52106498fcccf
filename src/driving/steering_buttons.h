#pragma once
// Steering_Buttons: steering with two on-screen buttons, left and right, for players who would
// rather press than turn a wheel. While a button is held the shared steering value (the wheel's
// `axis`) moves toward full lock on that side at `rate` per second (times the sensitivity);
// released, it comes back to the centre at `returnRate`. Both held cancel out.
#include "platform/core/component.h"

namespace tarmac {

class Steering_Buttons : public Behaviour {
 public:
  float fullLock = 1;      // axis value at full lock
  float rate = 2.5f;       // axis units per second toward a held side
  float returnRate = 4;    // axis units per second back to the centre
  float sensitivity = 1;   // set from the settings; scales `rate`

  bool leftHeld = false;
  bool rightHeld = false;

  void Update() override;
  void OnDisable() override;
  void Left_Down() { leftHeld = true; }
  void Left_Up() { leftHeld = false; }
  void Right_Down() { rightHeld = true; }
  void Right_Up() { rightHeld = false; }

  // The value one frame of `dt` seconds moves `axis` to.
  float Next(float axis, float dt) const;

  static void Describe(TypeInfo<Steering_Buttons>& t);
};

}  // namespace tarmac
