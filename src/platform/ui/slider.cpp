/*
 * Clamps a slider's value and passes it on as the horizontal anchors of the fill element.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace tarmac {

void Slider::Describe(TypeInfo<Slider>& t) {
  t.Field("value", &Slider::value)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("fillRect", &Slider::fillRect)
      .Handler("SetValue", &Slider::SetValue);
}
TARMAC_REGISTER(Slider)

void Slider::SetValue(float v) {
  // The bounds may be reversed: with minValue 10 and maxValue 0, lo is 0 and hi is 10, and a NaN
  // becomes 0.
  float lo = std::min(minValue, maxValue);
  float hi = std::max(minValue, maxValue);
  value = std::isfinite(v) ? Mathf::Clamp(v, lo, hi) : lo;
  if (RectTransform* fill = fillRect.Get()) {
    fill->anchorMin.x = 0;
    fill->anchorMax.x = normalizedValue();
  }
}

float Slider::normalizedValue() const { return Mathf::InverseLerp(minValue, maxValue, value); }

}  // namespace tarmac
