#pragma once
// SteeringWheelRotateBack: spins a released steering wheel back to the centre at the wheel's
// spin-back speed, then disables itself. It sits on the wheel image and turns that object; the
// SteeringWheel enables it when the finger lets go and disables it when a finger presses again.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class SteeringWheel;

class SteeringWheelRotateBack : public Behaviour {
 public:
  Ref<SteeringWheel> steeringWheel;

  void Update() override;

  static void Describe(TypeInfo<SteeringWheelRotateBack>& t);
};

}  // namespace tarmac
