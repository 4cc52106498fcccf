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
#include <cstdint>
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

// The same pass, kept between frames so that it runs only when what it reads has changed: the
// hierarchy (see Engine::hierarchyRevision), the screen size, a canvas's settings or enabled
// flag, or a rect transform's fields or transform (whoever wrote them: a script, an animation,
// the reflection's `set`). What it reads is compared by value after each pass, so nothing has
// to report a change. The objects of the UI are kept as a flat list in walking order, found
// again only when the hierarchy changes; the rest of the scene is not visited.
// Texts and images do not take part: the layout places rects, whatever they show.
class CanvasLayout {
 public:
  // Lays out when anything changed since the last pass; the elements of the latest pass.
  const std::vector<UiElement>& Update(Engine& engine);
  // The elements of the latest pass (none before the first).
  const std::vector<UiElement>& elements() const { return elements_; }
  // How many passes have run (for tests: a frame with nothing changed runs none).
  long passes() const { return passes_; }

 private:
  struct Node {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;     // the object's first Canvas, if any
    RectTransform* rect = nullptr;  // the object's first RectTransform, if any
    int parent = -1;              // index of the nearest node above it; -1 for a scene root
  };
  void FindNodes(Engine& engine);
  void LayOut(Engine& engine);
  void StampInto(const Engine& engine, std::vector<unsigned char>& stamp) const;

  bool found_ = false;
  std::uint64_t revision_ = 0;  // of the hierarchy the nodes were found in
  std::vector<Node> nodes_;
  std::vector<UiElement> elements_;
  std::vector<unsigned char> stamp_;  // what the last pass read and left
  std::vector<unsigned char> scratch_;
  long passes_ = 0;
};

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
