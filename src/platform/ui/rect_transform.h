#pragma once
// RectTransform: where a UI element sits inside its parent element. The anchors are fractions of
// the parent's rect; the pivot is the fraction of the element's own rect that anchoredPosition
// places (relative to the anchors' reference point); sizeDelta is the size beyond the anchors'
// span. Rects are axis-aligned: rotation and scale of transforms do not change them.
//
// UI elements live in screen space: the layout pass (ui_layout.h) keeps each element's
// transform position at the centre of its screen rect, (x, y, 0) in pixels, and a move of that
// transform by a script is taken into anchoredPosition at the next pass. The rect the last pass
// found is the run-time field screenRect (x, y, width, height in pixels from the bottom-left),
// so a dump shows where each element is on the screen.
#include "platform/core/component.h"
#include "platform/math/vector4.h"
#include "platform/ui/rect.h"

namespace tarmac {

class Canvas;

class RectTransform : public Behaviour {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};

  // In screen pixels, origin bottom-left, from the chain of RectTransform parents up to the root
  // canvas (whose rect is the whole screen). Without a canvas above it the element is laid out
  // against the screen at one pixel per unit.
  Rect ScreenRect() const;
  Vector2 ScreenCenter() const { return ScreenRect().center(); }

  // This element's rect inside its parent's rect, both in canvas units.
  Rect RectIn(Rect parent) const;

  // The top-most canvas on this object or above it; nullptr when there is none.
  Canvas* rootCanvas() const;

  // One step of the layout pass: takes in a move of the transform made since the last pass,
  // works out the rect (the parent's own rect when `fillParent`, for a root canvas) and puts the
  // transform at its centre in pixels. Returns the rect in canvas units.
  Rect LayOut(Rect parent, float scale, bool fillParent);

  static void Describe(TypeInfo<RectTransform>& t);

 private:
  Vector4 screenRect_;  // x, y, width, height in pixels, origin bottom-left, as last laid out
  bool laidOut_ = false;
  Vector3 laidOutLocal_;                    // the local position the last pass left
  const Transform* laidOutParent_ = nullptr;  // compared only: a re-parent is not a move
};

}  // namespace tarmac
