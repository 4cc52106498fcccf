#pragma once
// Slider: a value between minValue and maxValue, shown as a bar (the loading bar). When
// fillRect is set, the slider stretches that element from the left edge to the value, so the
// bar is drawn like any other image.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class RectTransform;

class Slider : public Behaviour {
 public:
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  Ref<RectTransform> fillRect;

  // Clamps into [minValue, maxValue] and updates the fill.
  void SetValue(float v);
  // Where the value sits between minValue and maxValue, 0 to 1.
  float normalizedValue() const;

  void Awake() override { SetValue(value); }
  void OnEditedAtRunTime() override { SetValue(value); }

  static void Describe(TypeInfo<Slider>& t);
};

}  // namespace tarmac
