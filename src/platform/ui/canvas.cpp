#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/engine.h"

namespace tarmac {

void Canvas::Describe(TypeInfo<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
}
TARMAC_REGISTER(Canvas)

float Canvas::ScaleFactorFor(Vector2 reference, float match, float screenWidth, float screenHeight) {
  if (!(reference.x > 0 && reference.y > 0 && screenWidth > 0 && screenHeight > 0)) return 1;
  // Blending the logarithms makes "half way" mean the same stretch on both axes.
  float logW = std::log(screenWidth / reference.x);
  float logH = std::log(screenHeight / reference.y);
  float t = std::isfinite(match) ? Mathf::Clamp01(match) : 0.5f;
  float s = std::exp(Mathf::LerpUnclamped(logW, logH, t));
  return std::isfinite(s) && s > 0 ? s : 1;
}

float Canvas::scaleFactor() const {
  const Screen& s = engine().screen;
  return ScaleFactorFor(referenceResolution, matchWidthOrHeight, static_cast<float>(s.width),
                        static_cast<float>(s.height));
}

Rect Canvas::CanvasRect() const {
  const Screen& s = engine().screen;
  float f = scaleFactor();
  return {0, 0, static_cast<float>(s.width) / f, static_cast<float>(s.height) / f};
}

}  // namespace tarmac
