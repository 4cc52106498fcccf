// Bending one copy of the segment onto the curve: placement along the line, roll, scale, the
// loft axis, the steep-chord roll carried between copies, tangents, and the parameter lookup.
#include <gtest/gtest.h>

#include <random>

#include "lofting/lofting_fixture.h"
#include "lofting/node_parameter_table.h"
#include "lofting/segment_deformer.h"
#include "spline/curvewise_vector3_extensions.h"

namespace tarmac {
namespace {

using test::Near;
using test::Road;
using test::RuntimeValue;

const std::vector<Vector3> kStraight = {{0, 0, 0}, {0, 0, 10}};

// The curve point at fraction `fullT` of the spline, in its local space.
Vector3 CurveAt(SplineFormer& spline, float fullT) {
  int index = 0;
  const float t = spline.GetNodeT(fullT, index);
  const int a = std::min(index, static_cast<int>(spline.Nodes.size()) - 2);
  const SplineNode& from = *spline.Nodes[a];
  const SplineNode& to = *spline.Nodes[a + 1];
  const Vector3 o = from.LocalPosition();
  return o + CurvewiseVector3Extensions::Bezier({}, from.RightP() - o, to.LeftP() - o, to.LocalPosition() - o,
                                                index > a ? 1.0f : t);
}

struct StraightCase {
  const char* name;
  float loftAngle;
  Vector3 segmentScale;
  // Where a strip vertex's offset (x, 0, 0) and its normal end up.
  Vector3 left, right, normal;
};
void PrintTo(const StraightCase& c, std::ostream* os) { *os << c.name; }

class StraightCopy : public ::testing::TestWithParam<StraightCase> {};

// A strip of 4 sections along +z on a straight spline along +z: each cross-section sits on the
// line at its own fraction, turned only by the loft angle and widened only by the scale.
TEST_P(StraightCopy, CrossSectionsOnTheLine) {
  const StraightCase& c = GetParam();
  Engine engine;
  Road road(engine, kStraight, test::Strip(4));
  road.spline->LoftAngle = c.loftAngle;
  road.spline->SegmentScale = c.segmentScale;
  road.Rebuild();
  const ManagedMesh& copy = road.copy(0);
  ASSERT_EQ(copy.vertices->size(), 10u);
  for (int s = 0; s <= 4; ++s) {
    const Vector3 on = CurveAt(*road.spline, s / 4.0f);
    EXPECT_TRUE(Near(on, {0, 0, on.z}));
    EXPECT_TRUE(Near((*copy.vertices)[2 * s], on + c.left)) << s;
    EXPECT_TRUE(Near((*copy.vertices)[2 * s + 1], on + c.right)) << s;
    EXPECT_TRUE(Near((*copy.normals)[2 * s], c.normal)) << s;
  }
  EXPECT_NEAR((*copy.vertices)[0].z, 0, 1e-5f);
  EXPECT_NEAR((*copy.vertices)[9].z, 10, 1e-5f);
  // Triangles and texture coordinates are the segment's own arrays, not copies.
  EXPECT_EQ(copy.triangles, road.group().mSegmentMesh->triangles);
  EXPECT_EQ(copy.uv, road.group().mSegmentMesh->uv);
  EXPECT_EQ(copy.vertexCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StraightCopy,
    ::testing::Values(StraightCase{"Unrotated", 0, {1, 1, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                      // A positive turn about forward carries +x to +y, and up to -x.
                      StraightCase{"LoftAngle90", 90, {1, 1, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}},
                      StraightCase{"WiderAlongX", 0, {2, 1, 1}, {-2, 0, 0}, {2, 0, 0}, {0, 1, 0}},
                      // The along-axis part only picks the place on the curve.
                      StraightCase{"ScaleAlongTheAxisDoesNothing", 0, {1, 1, 5}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SegmentDeformation, ASegmentWithoutLengthAlongTheAxisSitsAtTheStart) {
  auto flat = std::make_shared<Mesh>();
  flat->SetVertices({{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  flat->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  flat->SetTangents({{1, 0, 0, -1}, {1, 0, 0, -1}, {1, 0, 0, -1}});
  flat->SetTriangles({0, 1, 2});
  Engine engine;
  Road road(engine, kStraight, flat, 2);
  road.Rebuild();
  // Both copies: every vertex at its copy's first cross-section.
  for (int j = 0; j < 2; ++j) {
    const Vector3 start = CurveAt(*road.spline, 0.5f * j);
    EXPECT_TRUE(Near((*road.copy(j).vertices)[0], start + Vector3{-1, 0, 0})) << j;
    EXPECT_TRUE(Near((*road.copy(j).vertices)[2], start + Vector3{0, 1, 0})) << j;
  }
}

// A deformer starts from the arrays the group's last one kept: the layouts of copies it has not
// built (yet) are not handed out, even where the last rebuild had more copies.
TEST(SegmentDeformation, LayoutsOfALastRebuildAreNotHandedOut) {
  Engine engine;
  Road road(engine, kStraight, test::Strip(3), 4);
  road.Rebuild();
  LoftingGroup& group = road.group();
  const float length = group.IntervalLength() / 2;
  bool flip = false;
  SegmentDeformer deformer(*road.spline, group, length);
  deformer.BuildCopy(0, flip);
  EXPECT_NE(deformer.LayoutOf(0), nullptr);
  for (int j = 1; j < 4; ++j) EXPECT_EQ(deformer.LayoutOf(j), nullptr) << j;
}

TEST(SegmentDeformation, TangentsAreTurnedAndLoseTheirFourthComponent) {
  Engine engine;
  Road road(engine, {{0, 0, 0}, {10, 0, 0}}, test::Strip(2));
  road.Rebuild();
  // The road runs along +x: the strip's +x tangent now points along -z.
  for (const Vector4& t : *road.copy(0).tangents) {
    EXPECT_TRUE(Near(t.xyz(), {0, 0, -1}));
    EXPECT_EQ(t.w, 0);
  }
  // Switched off, the channels stay zero.
  road.group().ProcessOriginNormals = false;
  road.group().ProcessOriginTangents = false;
  road.Rebuild();
  for (const Vector4& t : *road.copy(0).tangents) EXPECT_EQ(t, Vector4());
  for (const Vector3& n : *road.copy(0).normals) EXPECT_EQ(n, Vector3());
}

// Inside an interval between interior nodes the forward direction turns from one node's handle
// direction to the next one's, with t * t or with t.
TEST(SegmentDeformation, QuadraticSmoothConcentratesTheTurnTowardTheEnd) {
  const std::vector<Vector3> bend = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {10, 0, 30}, {20, 0, 30}};
  for (bool quadratic : {true, false}) {
    Engine engine;
    // One copy over the middle interval (node 1 to node 2), its middle section at t = 0.5.
    Road road(engine, bend, test::Strip(2));
    road.spline->QuadraticSmooth = quadratic;
    road.Rebuild();
    SplineFormer& spline = *road.spline;
    const float from = spline.Nodes[1]->DistanceFromStart() / spline.SplineLength();
    const float to = spline.Nodes[2]->DistanceFromStart() / spline.SplineLength();
    road.group().StartPosition = from;
    road.group().EndPosition = to;
    road.Rebuild();
    const SplineNode& a = *spline.Nodes[1];
    const SplineNode& b = *spline.Nodes[2];
    int index = 0;
    const float t = spline.GetNodeT(from + 0.5f * (to - from), index);
    ASSERT_EQ(index, 1);
    const Vector3 forward = Vector3::Slerp(Vector3::Normalize(a.RightP() - a.LocalPosition()),
                                           Vector3::Normalize(b.RightP() - b.LocalPosition()), quadratic ? t * t : t);
    // The strip's +x tangent is carried to the right of the forward direction.
    EXPECT_TRUE(
        Near((*road.copy(0).tangents)[2].xyz(), Vector3::Normalize(Vector3::Cross(Vector3::up(), forward)), 1e-3f))
        << quadratic;
  }
}

// Chords of 10 each: flat, flat, rising 6, flat, flat (and falling 6 when `fall`). One copy per
// interval; the middle cross-section of each copy lies well inside its interval.
struct Coaster {
  explicit Coaster(Engine& engine, bool fall = false) : road(engine, Nodes(fall), test::Strip(2), fall ? 6 : 5) {
    road.spline->RollerCoasterFix = true;
  }
  static std::vector<Vector3> Nodes(bool fall) {
    std::vector<Vector3> n = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 6, 28}, {0, 6, 38}, {0, 6, 48}};
    if (fall) n.push_back({0, 0, 56});
    return n;
  }
  // The normal of copy j's middle cross-section.
  Vector3 Middle(int j) { return (*road.copy(j).normals)[2]; }
  bool Flip() { return RuntimeValue<bool>(*road.spline, "_flipNext"); }
  Road road;
};

TEST(SteepChords, ARiseRollsTheCopiesAfterItOver) {
  Engine engine;
  Coaster c(engine);
  c.road.Rebuild();
  EXPECT_TRUE(c.Flip());
  EXPECT_GT(c.Middle(0).y, 0.5f);  // the first copy is never handled
  EXPECT_GT(c.Middle(1).y, 0.5f);  // flat, before the rise
  // The rising copy takes left as its up vector; it is not rolled over.
  EXPECT_GT(c.Middle(2).y, -0.5f);
  EXPECT_LT(c.Middle(3).y, -0.5f);  // flat after the rise: base roll 180
  EXPECT_LT(c.Middle(4).y, -0.5f);

  // The state outlives the rebuild: the next one starts rolled over.
  c.road.Rebuild();
  EXPECT_GT(c.Middle(0).y, 0.5f);
  EXPECT_LT(c.Middle(1).y, -0.5f);

  // Without the fix nothing is rolled, whatever the state says.
  c.road.spline->RollerCoasterFix = false;
  c.road.Rebuild();
  for (int j = 0; j < 5; ++j) EXPECT_GT(c.Middle(j).y, 0.5f) << j;
  EXPECT_TRUE(c.Flip());
}

TEST(SteepChords, AFallClearsTheStateFromTheCopyAfter) {
  Engine engine;
  Coaster c(engine, true);
  c.road.Rebuild();
  EXPECT_FALSE(c.Flip());
  EXPECT_LT(c.Middle(4).y, -0.5f);
  // The falling copy takes right as its up vector and is not rolled over either.
  EXPECT_GT(c.Middle(5).y, -0.5f);
  c.road.Rebuild();
  EXPECT_GT(c.Middle(1).y, 0.5f);
}

TEST(NodeParameterTable, AnswersAsTheSplineDoes) {
  std::mt19937 rng(7);
  auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  for (int round = 0; round < 20; ++round) {
    Engine engine;
    std::vector<Vector3> nodes;
    const int count = 2 + round % 9;
    for (int i = 0; i < count; ++i) {
      // Some nodes on their predecessor: segments of no length.
      nodes.push_back(i > 0 && round % 3 == 0 && i % 2 == 0 ? nodes.back() : Vector3{f(-20, 20), f(-5, 5), f(-20, 20)});
    }
    SplineFormer* spline = test::MakeSpline(engine, nodes, round % 4 == 1);
    spline->RecalculateValues();
    NodeParameterTable table(*spline);
    // Lookups carried on from the last: in increasing order (a walk), mixed with random ones
    // before and after them (searches), and from a segment past the end.
    std::size_t from = round % 5 == 2 ? 1000 : 0;
    for (int k = -5; k <= 205; ++k) {
      for (float fullT : {k / 200.0f, f(-0.1f, 1.1f)}) {
        int expectedIndex = -7, index = -7, carriedIndex = -7;
        const float expected = spline->GetNodeT(fullT, expectedIndex);
        const float t = table.GetNodeT(fullT, index);
        ASSERT_EQ(index, expectedIndex) << "round " << round << " fullT " << fullT;
        ASSERT_EQ(t, expected) << "round " << round << " fullT " << fullT;
        const float carried = table.GetNodeT(fullT, carriedIndex, from);
        ASSERT_EQ(carriedIndex, expectedIndex) << "carried on, round " << round << " fullT " << fullT;
        ASSERT_EQ(carried, expected) << "carried on, round " << round << " fullT " << fullT;
      }
    }
  }
}

}  // namespace
}  // namespace tarmac
