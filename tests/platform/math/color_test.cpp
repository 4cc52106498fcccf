/*
 * Checks blending, named colours and arithmetic on four float channels. Alpha is treated like the
 * other three throughout, so scaling or subtracting colours changes opacity too. Computed results
 * are compared with a tolerance, constants exactly.
 */
#include "platform/math/color.h"

#include <gtest/gtest.h>

#include "platform/math/math_expect.h"

namespace tarmac {
namespace {

using test::Near;

TEST(ColorTest, LerpClampsAndBlendsAllFourChannels) {
  const struct {
    Color from;
    Color to;
    float t;
    Color expected;
  } cases[] = {
      {Color::white(), Color::clear(), 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}},
      {Color::white(), Color::clear(), -1, Color::white()},
      {Color::white(), Color::clear(), 2, Color::clear()},
      {Color::red(), Color::blue(), 0.25f, {0.75f, 0, 0.25f, 1}},
      {{0, 0, 0, 0}, {1, 1, 1, 1}, 1.5f, {1, 1, 1, 1}},
  };
  // Red to blue at 0.25 gives (0.75, 0, 0.25), and alpha stays 1 because both ends are opaque.
  for (const auto& c : cases) {
    EXPECT_TRUE(Near(Color::Lerp(c.from, c.to, c.t), c.expected)) << c.t;
  }
  // Twice the way from black to gray's 0.5 reaches 1, which shows the factor is not clamped.
  EXPECT_TRUE(Near(Color::LerpUnclamped(Color::black(), Color::gray(), 2), Color::white()));
}

TEST(ColorTest, OnlyClearIsTransparentAndAlphaDefaultsToOpaque) {
  EXPECT_EQ(Color::clear(), (Color{0, 0, 0, 0}));
  // A default colour is opaque black, not clear.
  EXPECT_EQ(Color{}, Color::black());
  EXPECT_EQ((Color{1, 0, 0}), Color::red());
  for (Color c : {Color::white(), Color::black(), Color::red(), Color::green(), Color::blue(),
                  Color::yellow(), Color::cyan(), Color::magenta(), Color::gray()}) {
    EXPECT_EQ(c.a, 1) << testing::PrintToString(c);
  }
}

TEST(ColorTest, ArithmeticIsPerChannelIncludingAlpha) {
  const Color tint{0.5f, 1, 0.2f, 0.5f};
  EXPECT_TRUE(Near(tint * Color{0.5f, 0.5f, 1, 1}, {0.25f, 0.5f, 0.2f, 0.5f}));
  EXPECT_TRUE(Near(tint * 2.0f, {1, 2, 0.4f, 1}));
  EXPECT_EQ(2.0f * tint, tint * 2.0f);
  // Sums are not limited to 1: the green channel comes to 2.
  EXPECT_TRUE(Near(tint + Color::white(), {1.5f, 2, 1.2f, 1.5f}));
  EXPECT_TRUE(Near(Color::white() - tint, {0.5f, 0, 0.8f, 0.5f}));
  EXPECT_TRUE(Near(tint / 2.0f, {0.25f, 0.5f, 0.1f, 0.25f}));
  EXPECT_NE(Color::white(), (Color{1, 1, 1, 0.99f}));
}

}  // namespace
}  // namespace tarmac
