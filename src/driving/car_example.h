#pragma once
// CarExample: the smallest test of the on-screen steering wheel. It drives its object forward at
// 10 units per second and turns its heading by the wheel's shared axis, in degrees, on every
// physics step. It also raises the program's target frame rate to 300.
#include "platform/core/component.h"

namespace tarmac {

class CarExample : public Behaviour {
 public:
  float rotate = 0;  // heading about the world's up axis, degrees

  static constexpr float kSpeed = 10;
  static constexpr int kTargetFrameRate = 300;

  void Start() override;
  void FixedUpdate() override;

  // `degrees` brought into (-180, 180] by whole turns.
  static float WrapTurn(float degrees);

  static void Describe(TypeInfo<CarExample>& t);
};

}  // namespace tarmac
