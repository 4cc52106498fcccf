/*
 * Checks an axis-aligned box stored as a centre and half sizes, while most expectations are
 * written as its lowest and highest corners. The tests build a box, grow it by points, other boxes
 * or an amount, and ask what it contains or touches. Boxes are closed: points on a face are inside
 * and boxes that share only a face intersect. Tables of cases run in one loop, with the case or
 * its point named on failure.
 */
#include "platform/math/bounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/math/math_expect.h"

namespace tarmac {
namespace {

using test::Near;

TEST(BoundsTest, CornersAndSizeFromCentreAndExtents) {
  // The second value is half the size: (1, 2, 3) plus and minus (1, 1, 2) gives the corners below.
  const Bounds b{{1, 2, 3}, {1, 1, 2}};
  EXPECT_EQ(b.min(), (Vector3{0, 1, 1}));
  EXPECT_EQ(b.max(), (Vector3{2, 3, 5}));
  EXPECT_EQ(b.size(), (Vector3{2, 2, 4}));

  Bounds fromCorners;
  fromCorners.SetMinMax({0, 1, 1}, {2, 3, 5});
  EXPECT_EQ(fromCorners, b);
}

TEST(BoundsTest, EncapsulatePointGrowsOnlyAsFarAsNeeded) {
  const struct {
    const char* name;
    std::vector<Vector3> points;
    Vector3 min;
    Vector3 max;
  } cases[] = {
      {"single point", {{1, 2, 3}}, {1, 2, 3}, {1, 2, 3}},
      {"spread", {{1, 2, 3}, {-1, 5, 0}, {4, -2, 1}}, {-1, -2, 0}, {4, 5, 3}},
      {"inside changes nothing", {{0, 0, 0}, {4, 4, 4}, {1, 3, 2}}, {0, 0, 0}, {4, 4, 4}},
      {"on a face changes nothing", {{0, 0, 0}, {4, 4, 4}, {4, 2, 0}}, {0, 0, 0}, {4, 4, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as a box of no size at the first point. A default box would take in the origin as
    // well.
    Bounds b{c.points.front(), {}};
    for (Vector3 p : c.points) b.Encapsulate(p);
    EXPECT_TRUE(Near(b.min(), c.min));
    EXPECT_TRUE(Near(b.max(), c.max));
    for (Vector3 p : c.points) EXPECT_TRUE(b.Contains(p)) << testing::PrintToString(p);
  }
}

// A default box is not empty: it already holds the origin, so adding (5, 5, 5) spans everything
// between. To bound a set of points, start from one of them.
TEST(BoundsTest, DefaultBoundsIsAPointAtTheOrigin) {
  Bounds b;
  b.Encapsulate({5, 5, 5});
  EXPECT_EQ(b.min(), Vector3::zero());
  EXPECT_EQ(b.max(), (Vector3{5, 5, 5}));
}

TEST(BoundsTest, EncapsulateBoundsTakesInBothBoxes) {
  const Bounds unit{{0, 0, 0}, {1, 1, 1}};
  const struct {
    const char* name;
    Bounds other;
    Vector3 min;
    Vector3 max;
  } cases[] = {
      {"disjoint", {{5, 0, 0}, {1, 2, 1}}, {-1, -2, -1}, {6, 2, 1}},
      {"contained", {{0.5f, 0, 0}, {0.1f, 0.1f, 0.1f}}, {-1, -1, -1}, {1, 1, 1}},
      {"containing", {{0, 0, 0}, {3, 3, 3}}, {-3, -3, -3}, {3, 3, 3}},
      {"overlapping", {{1, 1, 1}, {1, 1, 1}}, {-1, -1, -1}, {2, 2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bounds b = unit;
    // The result also covers the gap between the boxes. In the disjoint case the other spans x 4
    // to 6, and together with -1 to 1 that gives -1 to 6.
    b.Encapsulate(c.other);
    EXPECT_TRUE(Near(b.min(), c.min));
    EXPECT_TRUE(Near(b.max(), c.max));
  }
}

TEST(BoundsTest, ContainsIncludesFacesAndExcludesOutside) {
  const Bounds b{{0, 0, 0}, {1, 2, 3}};
  const struct {
    Vector3 point;
    bool inside;
  } cases[] = {
      {{0, 0, 0}, true},       {{1, 2, 3}, true},       {{-1, -2, -3}, true},  {{1, 0, 0}, true},
      {{1.001f, 0, 0}, false}, {{0, -2.01f, 0}, false}, {{0, 0, 3.5f}, false}, {{2, 3, 4}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(b.Contains(c.point), c.inside) << testing::PrintToString(c.point);
  }
}

TEST(BoundsTest, ExpandGrowsTheSizeByTheAmount) {
  Bounds b{{1, 1, 1}, {1, 2, 3}};
  // The amount is added to the whole size, so each face moves by half of it: (2, 4, 6) becomes (4,
  // 6, 8) about the same centre.
  b.Expand(2);
  EXPECT_EQ(b.size(), (Vector3{4, 6, 8}));
  EXPECT_EQ(b.center, (Vector3{1, 1, 1}));
  // A vector works axis by axis, and a negative amount shrinks.
  b.Expand({-2, 0, 4});
  EXPECT_EQ(b.size(), (Vector3{2, 6, 12}));
}

TEST(BoundsTest, IntersectsCountsTouchingFaces) {
  // Both boxes reach 1 from their centres, so they touch at a distance of 2 and part at 2.1. At
  // (2, 2, 2) they share just a corner; a gap on one axis is enough to separate them.
  const Bounds b{{0, 0, 0}, {1, 1, 1}};
  const struct {
    Vector3 otherCenter;
    bool intersects;
  } cases[] = {
      {{1.5f, 0, 0}, true},  {{2, 0, 0}, true},     {{-2, 0, 0}, true},     {{0, 2, 0}, true},
      {{0, 0, -2}, true},    {{2.1f, 0, 0}, false}, {{-2.1f, 0, 0}, false}, {{0, -2.1f, 0}, false},
      {{0, 0, 2.1f}, false}, {{2, 2, 2}, true},     {{2, 2, 2.1f}, false},
  };
  for (const auto& c : cases) {
    Bounds other{c.otherCenter, {1, 1, 1}};
    EXPECT_EQ(b.Intersects(other), c.intersects) << testing::PrintToString(c.otherCenter);
    // The answer must not depend on which box is asked.
    EXPECT_EQ(other.Intersects(b), c.intersects) << testing::PrintToString(c.otherCenter);
  }
  // A box wholly inside the other intersects it although no faces meet.
  EXPECT_TRUE(b.Intersects({{0, 0, 0}, {0.1f, 0.1f, 0.1f}}));
}

}  // namespace
}  // namespace tarmac
