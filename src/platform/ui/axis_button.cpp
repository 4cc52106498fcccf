#include "platform/ui/axis_button.h"

#include "platform/core/engine.h"

namespace tarmac {

void AxisButton::Press() {
  engine().input.SetScreenAxis(axis, value);
  holding_ = true;
}

void AxisButton::Release() {
  if (!holding_) return;
  holding_ = false;
  Input& input = engine().input;
  // Two controls of one axis may overlap in time: the later press keeps the axis.
  if (input.ScreenAxis(axis) == Mathf::Clamp(value, -1.0f, 1.0f)) input.SetScreenAxis(axis, 0);
}

void AxisButton::OnDisable() { Release(); }

void AxisButton::Describe(TypeInfo<AxisButton>& t) {
  t.Field("axis", &AxisButton::axis)
      .Field("value", &AxisButton::value)
      .RuntimeField("holding", &AxisButton::holding_)
      .Handler("Press", &AxisButton::Press)
      .Handler("Release", &AxisButton::Release);
}
TARMAC_REGISTER(AxisButton)

}  // namespace tarmac
