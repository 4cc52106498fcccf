#pragma once
// UiEventSystem: turns the frame's touches and mouse into pointer events on UI elements.
//
// At the start of each frame it lays the canvases out, then for each touch: Began goes down on
// the topmost element under it that catches presses, and the nearest EventTrigger from there up
// gets pointerDown; Moved sends drag to that same trigger; Ended (or Canceled) sends endDrag to
// it, and on Ended the nearest Button under the down also clicks if the release is still over
// that button. The left mouse button acts as the first touch (pointer id 0) when no touch is
// down; it is ignored in frames that have touches, as phones also report touches as a mouse.
// At the end of the frame it lays the canvases out again.
// Both passes run only when something the layout reads has changed (see CanvasLayout).
//
// Keyboard: Enter (or the keypad's) with nothing focused puts a focus on the button nearest the
// screen's centre among those a player can reach (interactable, active and not covered by
// another element at their centre); the arrow keys then move it to the nearest reachable one
// in their direction, and Enter clicks it. Arrows alone never start a focus: they also drive.
// The focus is dropped when its button can no longer be reached (a panel closed over it).
//
// Whoever sets up the engine calls UiEventSystem::Of(engine) once, after the system that feeds
// the input, so input is read after it is fed. Adding it from inside a frame is not safe: the
// engine is walking its systems then.
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_layout.h"

namespace tarmac {

class UiEventSystem final : public EngineSystem {
 public:
  explicit UiEventSystem(Engine& engine) : engine_(engine) {}

  // The engine's UI event system, added on first use.
  static UiEventSystem& Of(Engine& engine);

  void BeginFrame() override;
  void EndFrame() override;

  // The element that a press at `point` would go down on (laying out first); nullptr if none.
  GameObject* HitTest(Vector2 point);

  // The button with the keyboard focus; nullptr when none has it.
  Button* Focused() const;

  // The elements to draw as the kept layout has them, laid out again first if anything changed.
  const std::vector<UiElement>& LaidOut() { return layout_.Update(engine_); }

  // How many layout passes have run (for tests: a frame with nothing changed runs none).
  long layoutPasses() const { return layout_.passes(); }

 private:
  struct Press {
    int key = 0;  // finger id, or kMouseKey
    int pointerId = 0;
    Ref<EventTrigger> trigger;
    Ref<Button> button;
    Vector2 last;
  };
  static constexpr int kMouseKey = -1000;

  const std::vector<UiElement>& Elements();
  // Lays the canvases out when anything the layout reads differs from the last pass.
  void LayOutIfChanged();
  Press* Find(int key);
  void Down(int key, int pointerId, Vector2 at);
  void Move(int key, Vector2 at);
  void Up(int key, Vector2 at, bool click);
  void Deliver(EventTrigger* trigger, PointerEventData data);
  void ReadMouse();
  void UpdateButtonStates();
  void Navigate();
  // Buttons the keyboard can reach, with their screen centres.
  std::vector<std::pair<Button*, Vector2>> Reachable();
  void SetFocus(Button* button);

  Engine& engine_;
  bool elementsValid_ = false;  // false once a handler ran: it may have changed the UI
  CanvasLayout layout_;
  std::vector<Press> presses_;
  std::vector<Ref<Button>> flagged_;  // buttons whose pressed or highlighted flag is set
  bool mouseSeen_ = false;
  Vector2 firstMouse_;
  bool firstMouseRead_ = false;
  Ref<Button> focused_;
};

}  // namespace tarmac
