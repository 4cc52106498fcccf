/*
 * Works out where a UI element lies from its anchors, pivot, offset and size. RectIn holds the
 * arithmetic for one parent rect. ScreenRect climbs the parents afresh and changes nothing, while
 * LayOut takes the parent rect from its caller, stores the pixel rect and moves the transform to
 * its centre. LayOut also remembers where it left the transform, so that the next call can notice
 * a move made in between.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace tarmac {

void RectTransform::Describe(TypeInfo<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .RuntimeField("screenRect", &RectTransform::screenRect_);
}
TARMAC_REGISTER(RectTransform)

namespace {

Canvas* TopCanvas(const GameObject& g) {
  Canvas* top = nullptr;
  for (const Transform* t = &g.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) top = c;
  return top;
}

// The object's rect in canvas units: its own RectTransform inside the nearest parent element.
Rect UnitsRect(const GameObject& g, const Canvas* root) {
  if (root && &root->gameObject() == &g) return root->CanvasRect();
  const GameObject* parent = nullptr;
  for (const Transform* t = g.transform().parent(); t && !parent; t = t->parent()) {
    const GameObject& p = t->gameObject();
    // Objects without a RectTransform are skipped, except the root canvas, which ends the climb
    // with its own rect.
    if (p.GetComponent<RectTransform>() || (root && &root->gameObject() == &p)) parent = &p;
  }
  Rect outer;
  if (parent) {
    outer = UnitsRect(*parent, root);
  } else {
    const Screen& s = g.engine().screen;
    outer = {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  }
  auto* rt = g.GetComponent<RectTransform>();
  return rt ? rt->RectIn(outer) : outer;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Rect RectTransform::RectIn(Rect parent) const {
  Vector2 span{(anchorMax.x - anchorMin.x) * parent.width, (anchorMax.y - anchorMin.y) * parent.height};
  Vector2 anchorAt{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
  Vector2 size = span + sizeDelta;
  // In a 1280x720 parent at the origin, anchors and pivot of 0.5, offset (10, 20) and size (200,
  // 100) put the pivot at (650, 380) and the corner at (550, 330).
  Vector2 pivotAt = anchorAt + Vector2{span.x * pivot.x, span.y * pivot.y} + anchoredPosition;
  return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

Canvas* RectTransform::rootCanvas() const { return TopCanvas(gameObject()); }

Rect RectTransform::ScreenRect() const {
  const Canvas* root = rootCanvas();
  return UnitsRect(gameObject(), root).Scaled(root ? root->scaleFactor() : 1.0f);
}

Rect RectTransform::LayOut(Rect parent, float scale, bool fillParent) {
  Transform& t = transform();
  Transform* p = t.parent();
  // A changed local position under the same parent is taken as a move by other code and kept in
  // anchoredPosition; otherwise the placement below would undo it. After a change of parent the
  // two local positions are not comparable.
  if (laidOut_ && !fillParent && p == laidOutParent_ && t.localPosition() != laidOutLocal_) {
    Vector3 moved = t.localPosition() - laidOutLocal_;
    if (p) moved = p->TransformVector(moved);
    // Pixels become canvas units here: 30 pixels at scale 2 add 15.
    if (Finite(moved) && scale > 0) anchoredPosition += Vector2{moved.x, moved.y} / scale;
  }
  Rect units = fillParent ? parent : RectIn(parent);
  const Rect pixels = units.Scaled(scale);
  screenRect_ = {pixels.x, pixels.y, pixels.width, pixels.height};
  Vector2 c = pixels.center();
  Vector3 target{c.x, c.y, 0};
  // Under a parent scaled to nothing every child sits on the parent; its place is kept for later.
  Vector3 ps = p ? p->lossyScale() : Vector3::one();
  bool degenerate = std::fabs(ps.x) < 1e-6f || std::fabs(ps.y) < 1e-6f;
  if (!degenerate && Finite(target) && (t.position() - target).sqrMagnitude() > 1e-8f) {
    Vector3 local = p ? p->InverseTransformPoint(target) : target;
    if (Finite(local)) t.SetLocalPosition(local);
  }
  laidOut_ = true;
  // Read back from the transform, because the placement above may have been skipped.
  laidOutLocal_ = t.localPosition();
  laidOutParent_ = p;
  return units;
}

}  // namespace tarmac
