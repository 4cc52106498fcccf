/*
 * Works out where UI elements are on the screen and which of them a point hits. LayoutCanvases
 * sends a Walker down each scene's tree, parents first since a child's rect depends on its
 * parent's, then joins the per-canvas lists in drawing order. HitTest reads that list from the
 * back, so the last drawn element wins, and PointerTargetOf and ClickTargetOf climb from the hit
 * object to the component that takes the event.
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace tarmac {

namespace {

struct CanvasElements {
  Canvas* canvas = nullptr;
  std::vector<UiElement> elements;
};

struct Walker {
  std::vector<CanvasElements> canvases;

  // `list` is an index and not a pointer because push_back may move the entries of `canvases`; -1
  // means no canvas above, so the element is laid out but not listed.
  void Visit(GameObject& g, Canvas* root, int list, Rect parent, float scale, bool active) {
    active = active && g.activeSelf();
    Rect units = parent;
    bool isRoot = false;
    if (!root) {
      if (auto* c = g.GetComponent<Canvas>()) {
        root = c;
        isRoot = true;
        scale = c->scaleFactor();
        units = c->CanvasRect();
        canvases.push_back({c, {}});
        list = static_cast<int>(canvases.size()) - 1;
      }
    }
    if (auto* rt = g.GetComponent<RectTransform>()) {
      units = rt->LayOut(units, scale, isRoot);
      if (active && list >= 0 && root->enabled())
        canvases[static_cast<std::size_t>(list)].elements.push_back({&g, rt, root, units.Scaled(scale)});
    }
    for (Transform* child : g.transform().children()) Visit(child->gameObject(), root, list, units, scale, active);
  }
};

template <class T>
T* NearestActive(GameObject& from) {
  for (Transform* t = &from.transform(); t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (auto* found = dynamic_cast<T*>(c.get()); found && found->isActiveAndEnabled()) return found;
  return nullptr;
}

}  // namespace

std::vector<UiElement> LayoutCanvases(Engine& engine) {
  const Screen& s = engine.screen;
  const Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  Walker w;
  auto walkScene = [&](const Scene& scene) {
    for (GameObject* root : scene.roots())
      if (!root->IsDestroyed()) w.Visit(*root, nullptr, -1, screen, 1.0f, true);
  };
  for (auto& scene : engine.Scenes()) walkScene(*scene);
  walkScene(engine.KeptScene());

  // Canvases with orders 2, 0, 2 in walking order come out as second, first, third; a plain sort
  // could swap the equal ones.
  std::stable_sort(w.canvases.begin(), w.canvases.end(),
                   [](const CanvasElements& a, const CanvasElements& b) { return a.canvas->sortingOrder < b.canvas->sortingOrder; });
  std::vector<UiElement> out;
  for (auto& c : w.canvases) out.insert(out.end(), c.elements.begin(), c.elements.end());
  return out;
}

bool CatchesPointer(const GameObject& g) {
  bool handler = false;
  for (auto& c : g.components()) {
    // The first enabled Image settles the answer, so a button whose image has raycastTarget off
    // catches nothing, whichever component comes first.
    if (auto* image = dynamic_cast<Image*>(c.get()); image && image->enabled()) return image->raycastTarget;
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b && b->enabled() && (dynamic_cast<Button*>(b) || dynamic_cast<EventTrigger*>(b))) handler = true;
  }
  return handler;
}

GameObject* HitTest(const std::vector<UiElement>& drawOrder, Vector2 point) {
  for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
    GameObject* g = it->object;
    // Asked again here because a handler may have changed the object since the list was made.
    if (!g->IsDestroyed() && g->activeInHierarchy() && it->screenRect.Contains(point) && CatchesPointer(*g)) return g;
  }
  return nullptr;
}

EventTrigger* PointerTargetOf(GameObject& hit) { return NearestActive<EventTrigger>(hit); }
Button* ClickTargetOf(GameObject& hit) { return NearestActive<Button>(hit); }

}  // namespace tarmac
