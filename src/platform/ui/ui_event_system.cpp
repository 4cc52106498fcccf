/*
 * Turns touches, the left mouse button and the keyboard into pointer events, clicks and a focus. A
 * press is recorded when it goes down, together with the trigger and button found under it, and
 * later moves and the release go to those same two, wherever the pointer is by then. Bindings run
 * in the middle of this work and may change the UI, so elementsValid_ is cleared before they are
 * called and the next hit test checks the layout again. Button flags are set last, once presses,
 * clicks and focus have settled.
 */
#include "platform/ui/ui_event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"

namespace tarmac {

UiEventSystem& UiEventSystem::Of(Engine& engine) {
  if (auto* s = engine.GetSystem<UiEventSystem>()) return *s;
  return *engine.AddSystem(std::make_unique<UiEventSystem>(engine));
}

// While elementsValid_ holds, this skips even the check for changes, so several hit tests in a row
// cost one check. Code that may alter the UI has to clear the flag first, or hit tests use old
// rects.
const std::vector<UiElement>& UiEventSystem::Elements() {
  if (!elementsValid_) {
    LayOutIfChanged();
    elementsValid_ = true;
  }
  return layout_.elements();
}

void UiEventSystem::LayOutIfChanged() { layout_.Update(engine_); }

GameObject* UiEventSystem::HitTest(Vector2 point) {
  // A caller may have changed the UI since the last check, so the kept answer is not relied on
  // here.
  elementsValid_ = false;
  return tarmac::HitTest(Elements(), point);
}

// The result points into presses_, so adding or erasing a press invalidates it.
UiEventSystem::Press* UiEventSystem::Find(int key) {
  for (auto& p : presses_)
    if (p.key == key) return &p;
  return nullptr;
}

void UiEventSystem::BeginFrame() {
  elementsValid_ = false;
  for (const Touch& t : engine_.input.touches()) {
    switch (t.phase) {
      case TouchPhase::Began: Down(t.fingerId, t.fingerId, t.position); break;
      case TouchPhase::Moved: Move(t.fingerId, t.position); break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended: Up(t.fingerId, t.position, true); break;
      case TouchPhase::Canceled: Up(t.fingerId, t.position, false); break;
    }
  }
  ReadMouse();
  Navigate();
  UpdateButtonStates();
}

void UiEventSystem::EndFrame() {
  // The elements are kept for the next frame: a removed object changes the hierarchy's
  // revision, so they are laid out again before anyone reads them.
  LayOutIfChanged();
  elementsValid_ = false;
}

void UiEventSystem::ReadMouse() {
  const Input& in = engine_.input;
  Vector2 at{in.mousePosition().x, in.mousePosition().y};
  if (!firstMouseRead_) {
    firstMouse_ = at;
    firstMouseRead_ = true;
  }
  // Until the mouse moves or clicks there may be no mouse at all (a phone, a headless run).
  if (at != firstMouse_ || in.GetMouseButtonDown(0)) mouseSeen_ = true;
  // Touches hold back only the start of a mouse press; the move and release below do nothing
  // unless one was recorded. The mouse shares pointer id 0 with a finger of id 0, but its separate
  // key keeps their presses apart.
  if (in.GetMouseButtonDown(0) && in.touchCount() == 0) Down(kMouseKey, 0, at);
  if (in.GetMouseButton(0)) {
    if (Press* p = Find(kMouseKey); p && p->last != at) Move(kMouseKey, at);
  }
  if (in.GetMouseButtonUp(0)) Up(kMouseKey, at, true);
}

void UiEventSystem::Down(int key, int pointerId, Vector2 at) {
  if (Find(key)) Up(key, at, false);  // its release was never seen
  Press p;
  p.key = key;
  p.pointerId = pointerId;
  p.last = at;
  if (GameObject* hit = tarmac::HitTest(Elements(), at)) {
    p.trigger = PointerTargetOf(*hit);
    p.button = ClickTargetOf(*hit);
  }
  // A press that hit nothing is recorded too, with no trigger or button, so sliding onto a button
  // and letting go there does not click it. It is stored before delivery, as the handler may run
  // any code.
  presses_.push_back(p);
  Deliver(p.trigger.Get(), {PointerEventKind::Down, true, at, {}, pointerId});
}

void UiEventSystem::Move(int key, Vector2 at) {
  Press* p = Find(key);
  if (!p) return;  // went down before the UI was watching
  Vector2 delta = at - p->last;
  p->last = at;
  Deliver(p->trigger.Get(), {PointerEventKind::Drag, true, at, delta, p->pointerId});
}

void UiEventSystem::Up(int key, Vector2 at, bool click) {
  Press* found = Find(key);
  if (!found) return;
  // Copied because the erase below invalidates `found`, and erased before any handler runs, so the
  // press is already over for them.
  Press p = *found;
  presses_.erase(presses_.begin() + (found - presses_.data()));
  Deliver(p.trigger.Get(), {PointerEventKind::EndDrag, true, at, at - p.last, p.pointerId});
  Button* button = p.button.Get();
  // Tested after endDrag was delivered, since its handler may have disabled or removed the button.
  if (!click || !button || !button->interactable || !button->isActiveAndEnabled()) return;
  GameObject* hit = tarmac::HitTest(Elements(), at);
  if (hit && ClickTargetOf(*hit) == button) {
    elementsValid_ = false;
    button->Click();
  }
}

void UiEventSystem::Deliver(EventTrigger* trigger, PointerEventData data) {
  if (!trigger || !trigger->isActiveAndEnabled()) return;
  elementsValid_ = false;
  trigger->Dispatch(data);
}

std::vector<std::pair<Button*, Vector2>> UiEventSystem::Reachable() {
  std::vector<std::pair<Button*, Vector2>> out;
  const std::vector<UiElement>& elements = Elements();
  for (const UiElement& e : elements) {
    auto* button = e.object->GetComponent<Button>();
    if (!button || !button->interactable || !button->isActiveAndEnabled()) continue;
    const Vector2 centre = e.screenRect.center();
    // Testing the centre leaves out a button covered by a panel, while a child image that catches
    // the pointer still counts as its button, because ClickTargetOf looks upwards from the hit.
    GameObject* hit = tarmac::HitTest(elements, centre);
    if (hit && ClickTargetOf(*hit) == button) out.emplace_back(button, centre);
  }
  return out;
}

Button* UiEventSystem::Focused() const { return focused_.Get(); }

void UiEventSystem::SetFocus(Button* button) {
  if (Button* old = focused_.Get()) old->focused = false;
  focused_.Reset(button);
  if (button) button->focused = true;
}

void UiEventSystem::Navigate() {
  const Input& in = engine_.input;
  const bool enter = in.GetKeyDown("Return") || in.GetKeyDown("Keypad Enter");
  Vector2 arrow;
  if (in.GetKeyDown("Left")) arrow = {-1, 0};
  if (in.GetKeyDown("Right")) arrow = {1, 0};
  if (in.GetKeyDown("Up")) arrow = {0, 1};
  if (in.GetKeyDown("Down")) arrow = {0, -1};
  const bool moving = arrow != Vector2::zero();
  // Reachable() runs a hit test for each usable button, so idle frames without a focus stop here.
  // With a focus it runs each frame, to notice when the button gets covered or disabled.
  if (!focused_ && !enter && !moving) return;

  const auto reachable = Reachable();
  const auto at = [&](const Button* b) {
    for (const auto& [button, centre] : reachable)
      if (button == b) return &centre;
    return static_cast<const Vector2*>(nullptr);
  };
  const Vector2* from = focused_ ? at(focused_.Get()) : nullptr;
  // With `from` null, an Enter in this same frame picks a new starting button below and does not
  // click the lost one.
  if (focused_ && !from) SetFocus(nullptr);
  if (!enter && !moving) return;

  if (!from) {
    // Nothing focused yet: arrows alone never start a focus, since they also drive the car
    // past the race's own buttons; Enter shows where the focus starts without pressing it.
    if (!enter) return;
    const Vector2 middle{engine_.screen.width / 2.0f, engine_.screen.height / 2.0f};
    Button* nearest = nullptr;
    float best = 0;
    for (const auto& [button, centre] : reachable) {
      const float d = (centre - middle).sqrMagnitude();
      if (!nearest || d < best) nearest = button, best = d;
    }
    SetFocus(nearest);
    return;
  }
  if (enter) {
    elementsValid_ = false;
    focused_->Click();
    return;
  }
  // The nearest button ahead, where a step sideways counts double.
  Button* next = nullptr;
  float best = 0;
  for (const auto& [button, centre] : reachable) {
    if (button == focused_.Get()) continue;
    const Vector2 d = centre - *from;
    const float along = d.x * arrow.x + d.y * arrow.y;
    // Drops buttons level with or behind the focused one. For Right, a button at offset (100, 30)
    // scores 100 + 2 * 30 = 160 and one at (120, 0) scores 120, so the farther but straighter one
    // wins.
    if (along <= 0.5f) continue;
    const float across = std::abs(d.x * arrow.y - d.y * arrow.x);
    const float score = along + 2 * across;
    if (!next || score < best) next = button, best = score;
  }
  if (next) SetFocus(next);
}

void UiEventSystem::UpdateButtonStates() {
  // Only buttons flagged last time need clearing, which spares a walk over all elements.
  for (auto& b : flagged_)
    if (Button* button = b.Get()) button->pressed = button->highlighted = false;
  flagged_.clear();
  for (auto& p : presses_) {
    Button* button = p.button.Get();
    if (!button || !button->interactable) continue;
    button->pressed = true;
    flagged_.push_back(button);
  }
  const Input& in = engine_.input;
  if (!mouseSeen_ || in.touchCount() > 0) return;
  if (GameObject* hit = tarmac::HitTest(Elements(), {in.mousePosition().x, in.mousePosition().y}))
    if (Button* button = ClickTargetOf(*hit); button && button->interactable) {
      button->highlighted = true;
      flagged_.push_back(button);
    }
}

}  // namespace tarmac
