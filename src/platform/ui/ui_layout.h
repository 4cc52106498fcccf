#pragma once
// The layout pass and hit testing of screen-space UI.
//
// LayoutCanvases walks every loaded scene (the kept scene last) and, for each RectTransform,
// works out its rect from its parents up to the root canvas and puts its transform at the rect's
// centre in screen pixels (see RectTransform). It lays out inactive elements too, so a panel
// that is switched on reads its right place at once. The UI event system runs it at the start of
// each frame, before routing pointers, and again at the end, after the frame's scripts; anyone
// may run it again (it changes nothing when nothing moved).
//
// Drawing order: root canvases by sortingOrder (equal orders in scene order), and inside a
// canvas the hierarchy in pre-order, so later siblings and children are drawn over earlier ones.
// A canvas under another canvas is an ordinary element of the outer one.
#include <vector>

#include "platform/ui/rect.h"

namespace tarmac {

class Button;
class Canvas;
class Engine;
class EventTrigger;
class GameObject;
class RectTransform;

struct UiElement {
  GameObject* object = nullptr;
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;  // the root canvas it is drawn with
  Rect screenRect;           // pixels, origin bottom-left
};

// Lays out every canvas and returns the elements to draw, active ones under enabled canvases,
// in drawing order.
std::vector<UiElement> LayoutCanvases(Engine& engine);

// Whether the element catches pointer presses: by its enabled Image's raycastTarget, else by
// having an enabled Button or EventTrigger. Text never does.
bool CatchesPointer(const GameObject& g);

// The topmost element in `drawOrder` under `point` that catches presses; nullptr when none.
GameObject* HitTest(const std::vector<UiElement>& drawOrder, Vector2 point);

// The nearest active, enabled EventTrigger (or Button) from `hit` up through its parents:
// where pointer events (or clicks) go. A button that is not interactable still takes the click
// and does nothing with it.
EventTrigger* PointerTargetOf(GameObject& hit);
Button* ClickTargetOf(GameObject& hit);

}  // namespace tarmac
