// The collision matrix of the 32 layers.
#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "platform/physics/layer_matrix.h"

namespace tarmac {
namespace {

TEST(LayerCollisionMatrix, IgnoringIsSymmetricAndUndone) {
  LayerCollisionMatrix m;
  EXPECT_EQ(m.MaskOf(4), 0xFFFFFFFFu);
  m.Ignore(4, 31, true);
  EXPECT_FALSE(m.Collides(4, 31));
  EXPECT_FALSE(m.Collides(31, 4));
  // Bit n of a mask stands for layer n, so ignoring layer 31 clears the top bit of layer 4's mask.
  EXPECT_EQ(m.MaskOf(4), 0x7FFFFFFFu);
  EXPECT_EQ(m.MaskOf(31), ~(1u << 4));
  m.Ignore(7, 7, true);
  EXPECT_FALSE(m.Collides(7, 7));
  // The layers are given in the opposite order to the call that ignored them, and the pair must
  // still be restored.
  m.Ignore(31, 4, false);
  EXPECT_TRUE(m.Collides(4, 31));
}

TEST(LayerCollisionMatrix, LayersOutsideTheRangeAreRefused) {
  LayerCollisionMatrix m;
  // -1 and 32 lie just outside the two ends of the range.
  for (int bad : {-1, 32, 100}) {
    EXPECT_THROW(m.Ignore(bad, 0, true), ArgumentOutOfRangeError);
    EXPECT_THROW(m.MaskOf(bad), ArgumentOutOfRangeError);
  }
  try {
    // The bad layer is the second argument here, and the message must name it rather than the
    // valid 3.
    m.Collides(3, 40);
    ADD_FAILURE();
  } catch (const ArgumentOutOfRangeError& e) {
    EXPECT_STREQ(e.what(), "layer 40 is outside the layers 0..31");
  }
}

}  // namespace
}  // namespace tarmac
