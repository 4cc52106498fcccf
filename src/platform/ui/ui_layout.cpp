#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace tarmac {

namespace {

// Writes values one after another into a buffer that keeps its size from one stamp to the
// next, so a stamp costs no allocation and no clearing.
class StampWriter {
 public:
  explicit StampWriter(std::vector<unsigned char>& out) : out_(out) {}
  template <class T>
  void operator()(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (at_ + sizeof(T) > out_.size()) out_.resize(std::max(2 * out_.size(), at_ + sizeof(T) + 256));
    std::memcpy(out_.data() + at_, &value, sizeof(T));
    at_ += sizeof(T);
  }
  void Finish() { out_.resize(at_); }

 private:
  std::vector<unsigned char>& out_;
  std::size_t at_ = 0;
};

template <class T>
T* NearestActive(GameObject& from) {
  for (Transform* t = &from.transform(); t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (auto* found = dynamic_cast<T*>(c.get()); found && found->isActiveAndEnabled()) return found;
  return nullptr;
}

}  // namespace

std::vector<UiElement> LayoutCanvases(Engine& engine) { return CanvasLayout().Update(engine); }

// Every object of the loaded scenes (the kept scene last) in pre-order, keeping only those that
// hold a canvas or a rect transform and the objects between them and their scene roots.
void CanvasLayout::FindNodes(Engine& engine) {
  nodes_.clear();
  // Returns whether the subtree of `g` holds any UI; drops its nodes when it does not.
  auto visit = [&](auto& self, GameObject& g, int parent) -> bool {
    const std::size_t at = nodes_.size();
    nodes_.push_back({&g, g.GetComponent<Canvas>(), g.GetComponent<RectTransform>(), parent});
    bool ui = nodes_[at].canvas || nodes_[at].rect;
    for (Transform* child : g.transform().children())
      ui = self(self, child->gameObject(), static_cast<int>(at)) || ui;
    if (!ui) nodes_.resize(at);
    return ui;
  };
  auto walkScene = [&](const Scene& scene) {
    for (GameObject* root : scene.roots())
      if (!root->IsDestroyed()) visit(visit, *root, -1);
  };
  for (auto& scene : engine.Scenes()) walkScene(*scene);
  walkScene(engine.KeptScene());
  revision_ = engine.hierarchyRevision();
  found_ = true;
}

// Each node's rect from its parent's, down from the scene roots; a node without a canvas or a
// rect transform passes its parent's on. The first canvas on the way down is the root of the
// elements below it.
void CanvasLayout::LayOut(Engine& engine) {
  struct State {
    Canvas* root = nullptr;
    int list = -1;
    Rect units;
    float scale = 1;
    bool active = true;
  };
  struct CanvasElements {
    Canvas* canvas = nullptr;
    std::vector<UiElement> elements;
  };
  const Screen& s = engine.screen;
  const State top{nullptr, -1, Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)}, 1.0f, true};
  std::vector<State> states(nodes_.size());
  std::vector<CanvasElements> canvases;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    State st = n.parent < 0 ? top : states[static_cast<std::size_t>(n.parent)];
    st.active = st.active && n.object->activeSelf();
    bool isRoot = false;
    if (!st.root && n.canvas) {
      st.root = n.canvas;
      isRoot = true;
      st.scale = n.canvas->scaleFactor();
      st.units = n.canvas->CanvasRect();
      canvases.push_back({n.canvas, {}});
      st.list = static_cast<int>(canvases.size()) - 1;
    }
    if (n.rect) {
      st.units = n.rect->LayOut(st.units, st.scale, isRoot);
      if (st.active && st.list >= 0 && st.root->enabled())
        canvases[static_cast<std::size_t>(st.list)].elements.push_back({n.object, n.rect, st.root, st.units.Scaled(st.scale)});
    }
    states[i] = st;
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const CanvasElements& a, const CanvasElements& b) { return a.canvas->sortingOrder < b.canvas->sortingOrder; });
  elements_.clear();
  for (auto& c : canvases) elements_.insert(elements_.end(), c.elements.begin(), c.elements.end());
  ++passes_;
}

void CanvasLayout::StampInto(const Engine& engine, std::vector<unsigned char>& stamp) const {
  StampWriter put(stamp);
  put(engine.screen.width);
  put(engine.screen.height);
  for (const Node& n : nodes_) {
    if (const Canvas* c = n.canvas) {
      put(c->enabled());
      put(c->referenceResolution);
      put(c->screenMatchMode);
      put(c->matchWidthOrHeight);
      put(c->sortingOrder);
    }
    if (const RectTransform* r = n.rect) {
      put(r->anchorMin);
      put(r->anchorMax);
      put(r->pivot);
      put(r->anchoredPosition);
      put(r->sizeDelta);
      // The place a script may have moved it to, and its frame in the world (a parent that
      // moved, turned or scaled).
      put(r->transform().localPosition());
      put(r->transform().localToWorldMatrix());
    }
  }
  put.Finish();
}

const std::vector<UiElement>& CanvasLayout::Update(Engine& engine) {
  if (found_ && revision_ == engine.hierarchyRevision()) {
    StampInto(engine, scratch_);
    if (scratch_ == stamp_) return elements_;
  } else {
    FindNodes(engine);
  }
  LayOut(engine);
  StampInto(engine, stamp_);  // after the pass: it moves transforms to their rects
  return elements_;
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
