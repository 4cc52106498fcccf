#pragma once
// Button: calls its onClick bindings when pressed and released over it, or when Enter is
// pressed while it has the keyboard focus. The UI event system keeps `pressed`, `highlighted`
// and `focused` current for drawing.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/ui_binding.h"

namespace tarmac {

class Button : public Behaviour {
 public:
  bool interactable = true;
  std::vector<UiBinding> onClick;

  bool pressed = false;      // a pointer went down on it and is still held
  bool highlighted = false;  // the mouse is over it
  bool focused = false;      // keyboard focus: Enter presses it, arrows move the focus on

  // What a click does: the click sound of its canvas (when the canvas has one), then every
  // onClick binding, in order. A button that is not interactable, or
  // not active and enabled, ignores the click (with a line in the log saying so).
  void Click();

  static void Describe(TypeInfo<Button>& t);
};

}  // namespace tarmac
