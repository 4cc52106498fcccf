#pragma once
// EventTrigger: bindings called when a pointer goes down on its element (or a child of it),
// drags, and lets go. Bindings without an argument of their own get the pointer event.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/ui_binding.h"

namespace tarmac {

class EventTrigger : public Behaviour {
 public:
  std::vector<UiBinding> pointerDown;
  std::vector<UiBinding> drag;
  std::vector<UiBinding> endDrag;

  // Calls the list for data.kind (a click has no list here). Ignored, with a line in the log,
  // while the trigger is not active and enabled.
  void Dispatch(const PointerEventData& data);

  static void Describe(TypeInfo<EventTrigger>& t);
};

// Delivers a pointer event straight to the nearest EventTrigger on `target` or above it, as
// the headless runner does to act on an element without hit testing. Logs an error when there
// is none.
void SendPointer(GameObject& target, PointerEventData data);

}  // namespace tarmac
