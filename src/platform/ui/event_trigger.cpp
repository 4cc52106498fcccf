/*
 * Routes a pointer event to the binding list for its kind. SendPointer finds a trigger for the
 * target object and hands the event to Dispatch, which runs the bindings or, on a trigger that is
 * not active and enabled, only logs that it was ignored.
 */
#include "platform/ui/event_trigger.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_layout.h"

namespace tarmac {

void EventTrigger::Describe(TypeInfo<EventTrigger>& t) {
  t.Field("pointerDown", &EventTrigger::pointerDown)
      .Field("drag", &EventTrigger::drag)
      .Field("endDrag", &EventTrigger::endDrag)
      .Handler("Dispatch", &EventTrigger::Dispatch);
}
TARMAC_REGISTER(EventTrigger)

void EventTrigger::Dispatch(const PointerEventData& data) {
  if (!isActiveAndEnabled()) {
    engine().log.Info("EventTrigger on '" + gameObject().Path() + "' ignored a pointer event: it is not active");
    return;
  }
  switch (data.kind) {
    case PointerEventKind::Down: return InvokeBindings(pointerDown, *this, "pointerDown", data);
    case PointerEventKind::Drag: return InvokeBindings(drag, *this, "drag", data);
    case PointerEventKind::EndDrag: return InvokeBindings(endDrag, *this, "endDrag", data);
    case PointerEventKind::Click: return;
  }
}

void SendPointer(GameObject& target, PointerEventData data) {
  EventTrigger* trigger = PointerTargetOf(target);
  // The event still goes to a trigger found this way, so that Dispatch can log the refusal; the
  // error below is left for objects with no trigger found at all.
  if (!trigger) trigger = target.GetComponentInParent<EventTrigger>();  // says why it is ignored
  if (!trigger) {
    target.engine().log.Error("SendPointer: '" + target.Path() + "' has no EventTrigger on it or above it");
    return;
  }
  trigger->Dispatch(data);
}

}  // namespace tarmac
