/*
 * Turns the engine's screen size into the canvas scale and the canvas's own rect. The member
 * scaleFactor feeds the current screen and the canvas settings to the static overloads, and
 * CanvasRect divides the screen by the result. A separate search climbs the parents for a click
 * sound.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace tarmac {

EnumDescription DescribeEnum(ScreenMatchMode*) {
  return {{{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}}};
}

void Canvas::Describe(TypeInfo<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("screenMatchMode", &Canvas::screenMatchMode)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("clickSound", &Canvas::clickSound);
}
TARMAC_REGISTER(Canvas)

Canvas* ClickSoundCanvasOf(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    // A canvas without a sound is passed over, so a nested one falls back to an outer canvas.
    auto* c = t->gameObject().GetComponent<Canvas>();
    if (c && c->clickSound.Get()) return c;
  }
  return nullptr;
}

float Canvas::ScaleFactorFor(Vector2 reference, float match, float screenWidth, float screenHeight) {
  // Negating the whole test also sends NaN sizes to 1, since every comparison with NaN is false.
  if (!(reference.x > 0 && reference.y > 0 && screenWidth > 0 && screenHeight > 0)) return 1;
  // Blending the logarithms makes "half way" mean the same stretch on both axes.
  float logW = std::log(screenWidth / reference.x);
  float logH = std::log(screenHeight / reference.y);
  float t = std::isfinite(match) ? Mathf::Clamp01(match) : 0.5f;
  // A 2560x720 screen on a 1280x720 reference at match 0.5 blends ln 2 and 0, giving about 1.41.
  float s = std::exp(Mathf::LerpUnclamped(logW, logH, t));
  return std::isfinite(s) && s > 0 ? s : 1;
}

float Canvas::ScaleFactorFor(Vector2 reference, ScreenMatchMode mode, float match, float screenWidth,
                             float screenHeight) {
  if (mode == ScreenMatchMode::MatchWidthOrHeight) return ScaleFactorFor(reference, match, screenWidth, screenHeight);
  if (!(reference.x > 0 && reference.y > 0 && screenWidth > 0 && screenHeight > 0)) return 1;
  float w = screenWidth / reference.x, h = screenHeight / reference.y;
  // For that same screen the ratios are 2 and 1, so Expand gives 1 and Shrink 2.
  float s = mode == ScreenMatchMode::Expand ? std::min(w, h) : std::max(w, h);
  return std::isfinite(s) && s > 0 ? s : 1;
}

float Canvas::scaleFactor() const {
  const Screen& s = engine().screen;
  return ScaleFactorFor(referenceResolution, screenMatchMode, matchWidthOrHeight, static_cast<float>(s.width),
                        static_cast<float>(s.height));
}

Rect Canvas::CanvasRect() const {
  const Screen& s = engine().screen;
  // Never zero: each path of ScaleFactorFor returns a positive finite number or 1.
  float f = scaleFactor();
  return {0, 0, static_cast<float>(s.width) / f, static_cast<float>(s.height) / f};
}

}  // namespace tarmac
