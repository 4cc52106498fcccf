// The virtual axes from keys (ramped) and a stick (direct, past the dead zone).
#include <gtest/gtest.h>

#include "platform/core/input.h"
#include "platform/window/axis_input.h"

namespace tarmac {
namespace {

TEST(AxisInput, KeysRampUpToFullAndFallBackToZero) {
  AxisInput axes;
  Input input;
  EXPECT_TRUE(axes.SetKey("Right", true));
  axes.Update(0.1f, input);
  // A held key moves the axis 3 units per second: 0.1 s gives 0.3, and 0.5 s more would give 1.8
  // but stops at 1.
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-5);
  axes.Update(0.5f, input);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1);
  axes.SetKey("Right", false);
  axes.Update(0.2f, input);
  // Release falls at the same rate, 1 - 0.2 * 3 = 0.4, and the next second stops at 0 instead of
  // running on to -2.6.
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.4f, 1e-5);
  axes.Update(1, input);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0);
}

TEST(AxisInput, ReversingSnapsThroughZero) {
  AxisInput axes;
  Input input;
  axes.SetKey("w", true);
  axes.Update(1, input);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1);
  axes.SetKey("w", false);
  axes.SetKey("S", true);
  axes.Update(0.1f, input);
  // Ramping down from 1 would leave 0.7 here. The reversal drops the old value first, so the step
  // starts at 0.
  EXPECT_NEAR(input.GetAxis("Vertical"), -0.3f, 1e-5);
}

TEST(AxisInput, OpposingKeysCancel) {
  AxisInput axes;
  Input input;
  axes.SetKey("Left", true);
  axes.SetKey("d", true);
  axes.Update(1, input);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0);
}

TEST(AxisInput, StickCountsPastTheDeadZoneWhenPushedFurtherThanTheKeys) {
  AxisInput axes;
  Input input;
  axes.SetStick(0.1f, -0.6f);
  // A single 16 ms update is enough: the stick value is taken over without a ramp, and each axis
  // is tested against the dead zone separately.
  axes.Update(0.016f, input);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0) << "inside the dead zone";
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -0.6f);
  axes.SetKey("Up", true);
  axes.Update(1, input);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1) << "the key is now further out";
}

TEST(AxisInput, OtherKeysAreNotAxes) {
  AxisInput axes;
  EXPECT_FALSE(axes.SetKey("Space", true));
  EXPECT_FALSE(axes.SetKey("Escape", true));
}

}  // namespace
}  // namespace tarmac
