#pragma once
// AxisButton: an on-screen control that holds a virtual axis ("Vertical" or "Horizontal") at
// `value` while a pointer is down on it: its element's EventTrigger calls Press on pointer down
// and Release when the pointer lets go. Keys and the gamepad feed the same axes; the input
// pushed further wins.
#include <string>

#include "platform/core/component.h"

namespace tarmac {

class AxisButton : public Behaviour {
 public:
  std::string axis = "Vertical";
  float value = 1;

  void Press();
  // Lets go of the axis unless another control has taken it since.
  void Release();
  void OnDisable() override;

  static void Describe(TypeInfo<AxisButton>& t);

 private:
  bool holding_ = false;
};

}  // namespace tarmac
