#pragma once
// Move_Car: a moving prop such as background traffic. It drives its object straight ahead along
// its own forward direction at 15 units per second, without physics.
#include "platform/core/component.h"

namespace tarmac {

class Move_Car : public Behaviour {
 public:
  static constexpr float kSpeed = 15;

  void Update() override;

  static void Describe(TypeInfo<Move_Car>&) {}
};

}  // namespace tarmac
