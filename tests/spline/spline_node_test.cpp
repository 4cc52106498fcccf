// Node handles and distances, the node's own upkeep (refresh, clean-up, moving between
// splines, naming), Split and the node's debug shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/math_expect.h"
#include "spline/spline_fixture.h"

namespace tarmac {
namespace {

using test::MakeSpline;
using test::Near;
using test::RuntimeValue;
using Mode = SplineFormer::EndTangentsModes;
using Guides = SplineNode::SplineTangentGuidesMode;

// Two equal segments of 10 along x. With the coefficient of 0.25 that the expected values below
// rest on, the middle node's automatic handles lie 2.5 to either side, at 7.5 and 12.5.
const std::vector<Vector3> kStraight = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};

// The expected handles are positions in the spline's local space, not offsets from the node, so an
// entry equal to the node's own position means a handle without length. middleLeftK and
// middleRightK count only when middleMode is Manual.
struct HandleCase {
  const char* name;
  Mode endMode;
  Guides middleMode;
  float middleLeftK, middleRightK;
  // Left and right handle of each node.
  Vector3 left[3], right[3];
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name; without
// it a failure would dump the struct's raw bytes.
void PrintTo(const HandleCase& c, std::ostream* os) { *os << c.name; }

class HandleRules : public ::testing::TestWithParam<HandleCase> {};

// The mode and factors go to the middle node alone; the end nodes take their handles from endMode.
// All settings are made before the one recalculation whose results the checks read back.
TEST_P(HandleRules, OnAStraightThreeNodeSpline) {
  const HandleCase& c = GetParam();
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  spline->EndTangentsMode = c.endMode;
  SplineNode* middle = spline->Nodes[1].Get();
  middle->TangentGuidesMode = c.middleMode;
  middle->LeftPCoefficient = c.middleLeftK;
  middle->RightPCoefficient = c.middleRightK;

  spline->RecalculateValues();

  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Near(spline->Nodes[i]->LeftP(), c.left[i])) << "node " << i;
    EXPECT_TRUE(Near(spline->Nodes[i]->RightP(), c.right[i])) << "node " << i;
  }
  // Each distance is the length of the segment's control polygon.
  for (int i = 0; i < 2; ++i) {
    SplineNode& a = *spline->Nodes[i];
    SplineNode& b = *spline->Nodes[i + 1];
    // In the AutoBalanced case the first segment gives 3.75 + 3.75 + 2.5 = 10. No handle in these
    // cases turns back along the line, so each polygon comes out at the chord length of 10.
    float polygon = (a.RightP() - a.LocalPosition()).magnitude() + (b.LeftP() - a.RightP()).magnitude() +
                    (b.LocalPosition() - b.LeftP()).magnitude();
    EXPECT_NEAR(a.DistanceToNext(), polygon, 1e-4f) << "node " << i;
  }
  // The last node has no segment after it and the first has nothing before it, so both are exact
  // zeros and need no tolerance.
  EXPECT_EQ(spline->Nodes[2]->DistanceToNext(), 0);
  EXPECT_EQ(spline->Nodes[0]->DistanceFromStart(), 0);
  EXPECT_NEAR(spline->Nodes[1]->DistanceFromStart(), spline->Nodes[0]->DistanceToNext(), 1e-5f);
  EXPECT_NEAR(spline->SplineLength(), spline->Nodes[2]->DistanceFromStart(), 1e-5f);
}

// In AutoBalanced the ends depend on the middle node's handles: (0 + 7.5) / 2 = 3.75 and (12.5 +
// 20) / 2 = 16.25. In Manual the right factor 0.5 times the distance 10 puts the handle at 15,
// while the left factor 0 leaves it on the node at 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandleRules,
    ::testing::Values(
        // A quarter of the distance to each neighbour inside; the open ends clamped onto the node.
        HandleCase{"AutoClamp", Mode::Clamp, Guides::Auto, 1, 1,
                   {{0, 0, 0}, {7.5f, 0, 0}, {20, 0, 0}},
                   {{0, 0, 0}, {12.5f, 0, 0}, {20, 0, 0}}},
        // The open ends reach halfway to the neighbour's facing handle.
        HandleCase{"AutoBalanced", Mode::Balanced, Guides::Auto, 1, 1,
                   {{0, 0, 0}, {7.5f, 0, 0}, {16.25f, 0, 0}},
                   {{3.75f, 0, 0}, {12.5f, 0, 0}, {20, 0, 0}}},
        // Per-node factors replace the spline's coefficient: half the way out, none in.
        HandleCase{"Manual", Mode::Clamp, Guides::Manual, 0, 0.5f,
                   {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}},
                   {{0, 0, 0}, {15, 0, 0}, {20, 0, 0}}},
        // The factors are ignored in mode Auto.
        HandleCase{"AutoIgnoresFactors", Mode::Clamp, Guides::Auto, 0, 0.5f,
                   {{0, 0, 0}, {7.5f, 0, 0}, {20, 0, 0}},
                   {{0, 0, 0}, {12.5f, 0, 0}, {20, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplineNodeHandles, StraightSplineDistancesAndLength) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  spline->RecalculateValues();
  EXPECT_FLOAT_EQ(spline->Nodes[0]->DistanceToNext(), 10);
  EXPECT_FLOAT_EQ(spline->Nodes[1]->DistanceToNext(), 10);
  EXPECT_FLOAT_EQ(spline->Nodes[1]->DistanceFromStart(), 10);
  EXPECT_FLOAT_EQ(spline->SplineLength(), 20);
}

// Sides of 4 and 10 tell the two lengths apart. Both handles lie along the chord between the outer
// nodes, but the right one is 0.25 * 10 = 2.5 long and the left one 0.25 * 4 = 1.
TEST(SplineNodeHandles, LengthsFollowTheDistanceToEachNeighbour) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, {{0, 0, 0}, {4, 0, 0}, {4, 0, 10}});
  spline->RecalculateValues();
  SplineNode& middle = *spline->Nodes[1];
  Vector3 chord = Vector3::Normalize(Vector3{4, 0, 10} - Vector3{0, 0, 0});
  EXPECT_TRUE(Near(middle.RightP() - middle.LocalPosition(), chord * (0.25f * 10)));
  EXPECT_TRUE(Near(middle.LeftP() - middle.LocalPosition(), -chord * (0.25f * 4)));
}

TEST(SplineNodeHandles, LoopedSplineWrapsThroughItsStartAndEnd) {
  Engine engine;
  // The fifth node repeats the first one's place, since a loop closes by its end standing on its
  // start; the last argument switches Loop on.
  SplineFormer* spline = MakeSpline(engine, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}}, true);
  spline->RecalculateValues();
  // The chord runs from the end node's left neighbour (0,0,10) to the start node's right
  // neighbour (10,0,0); both neighbours are 10 away.
  Vector3 along = Vector3::Normalize({10, 0, -10}) * 2.5f;
  // Both nodes lie at the origin, so their handle positions can be compared with the offset of
  // 0.25 * 10 = 2.5 directly.
  for (int i : {0, 4}) {
    SplineNode& n = *spline->Nodes[i];
    EXPECT_TRUE(Near(n.RightP(), along)) << "node " << i;
    EXPECT_TRUE(Near(n.LeftP(), -along)) << "node " << i;
  }
  // Without a closing segment the length is the four sides' curves.
  EXPECT_NEAR(spline->SplineLength(), spline->Nodes[4]->DistanceFromStart(), 1e-4f);
  EXPECT_EQ(spline->Nodes[4]->DistanceToNext(), 0);
  // Looping adds no link between the two ends, so code that follows neighbours still stops at node
  // 0 and node 4.
  EXPECT_FALSE(spline->Nodes[0]->LeftNeighbor());
  EXPECT_FALSE(spline->Nodes[4]->RightNeighbor());
}

struct CoincidingCase {
  const char* name;
  std::vector<Vector3> nodes;
  bool loop;
};
void PrintTo(const CoincidingCase& c, std::ostream* os) { *os << c.name; }

class CoincidingNodes : public ::testing::TestWithParam<CoincidingCase> {};

// Neighbours at one place leave the handle rule's chord without length.
TEST_P(CoincidingNodes, GiveFiniteHandlesDistancesAndSamples) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, GetParam().nodes, GetParam().loop);
  spline->RecalculateValues();
  for (auto& n : spline->Nodes) {
    for (Vector3 v : {n->LeftP(), n->RightP()})
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << n->gameObject().name;
    EXPECT_TRUE(std::isfinite(n->DistanceToNext()));
    EXPECT_TRUE(std::isfinite(n->DistanceFromStart()));
  }
  // One sum per point is enough: a NaN or infinity in any coordinate makes the sum non-finite, and
  // finite coordinates of this size cannot overflow it.
  for (Vector3 p : spline->GetSplinePoints(17)) EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
  int index = -1;
  EXPECT_TRUE(std::isfinite(spline->GetNodeT(0.5f, index)));
}

// The cases lose their length in different places. OutAndBack has a zero chord between two sides
// of 10, DoubledNode a zero segment between two real ones, and the two OnePlace splines have no
// length at all, so even the distance 0.5 lies past their end.
INSTANTIATE_TEST_SUITE_P(Cases, CoincidingNodes,
                         ::testing::Values(CoincidingCase{"OutAndBack", {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}, false},
                                           CoincidingCase{"AllAtOnePlace", {{3, 1, 2}, {3, 1, 2}, {3, 1, 2}}, false},
                                           CoincidingCase{"LoopAtOnePlace", {{3, 1, 2}, {3, 1, 2}, {3, 1, 2}, {3, 1, 2}}, true},
                                           CoincidingCase{"DoubledNode", {{0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {9, 0, 3}}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The outer nodes coincide, so the middle node's chord has no direction although both neighbours
// are 10 away. The length is still 10 + 10 = 20.
TEST(SplineNodeHandles, AChordWithoutLengthPutsTheHandlesOnTheNode) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}});
  spline->RecalculateValues();
  EXPECT_TRUE(Near(spline->Nodes[1]->LeftP(), {10, 0, 0}));
  EXPECT_TRUE(Near(spline->Nodes[1]->RightP(), {10, 0, 0}));
  EXPECT_FLOAT_EQ(spline->SplineLength(), 20);
}

TEST(SplineNodeHandles, AnUnknownEndModeFailsAndKeepsTheHandle) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  spline->EndTangentsMode = Mode::Balanced;
  spline->RecalculateValues();
  ASSERT_TRUE(Near(spline->Nodes[0]->RightP(), {3.75f, 0, 0}));
  // Balanced first gave node 0 a handle at 3.75, which can be told from one clamped to 0. The
  // failing call must leave that earlier handle as it was.
  spline->EndTangentsMode = static_cast<Mode>(2);
  EXPECT_THROW(spline->RecalculateValues(), ArgumentOutOfRangeError);
  EXPECT_TRUE(Near(spline->Nodes[0]->RightP(), {3.75f, 0, 0}));
}

// While editing, a node refreshes itself every frame and a move marks the spline for rebuild;
// while the game runs it does nothing per frame.
struct RefreshCase {
  const char* name;
  bool playing;
  bool invalidated;
  // The node's stored LocalPosition expected after the frame. While playing it stays at {10, 0,
  // 0}, although the transform has moved to {10, 5, 0}.
  Vector3 localPosition;
};
void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

class NodeRefresh : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(NodeRefresh, RunsOnlyWhileTheSceneIsEdited) {
  const RefreshCase& c = GetParam();
  Engine engine;
  engine.SetPlaying(c.playing);
  SplineFormer* spline = MakeSpline(engine, kStraight);
  engine.Step(0.02);
  engine.Step(0.02);
  // The flag has to be clear before the move; one still set from building the spline would hide
  // whether the move raised it.
  ASSERT_FALSE(RuntimeValue<bool>(*spline, "_needRebuildMesh"));

  spline->Nodes[1]->transform().SetPosition({10, 5, 0});
  engine.Step(0.02);
  EXPECT_EQ(RuntimeValue<bool>(*spline, "_needRebuildMesh"), c.invalidated);
  EXPECT_TRUE(Near(spline->Nodes[1]->LocalPosition(), c.localPosition));
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeRefresh,
                         ::testing::Values(RefreshCase{"Editing", false, true, {10, 5, 0}},
                                           RefreshCase{"Playing", true, false, {10, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SplineNodeUpkeep, ADestroyedNodeLeavesItsSpline) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  engine.Step(0.02);
  // Holds the node itself, because destroying it shortens Nodes and Nodes[0] is then a different
  // node, which StartNode must follow.
  Ref<SplineNode> first = spline->Nodes[0];
  engine.DestroyImmediate(&first->gameObject());
  ASSERT_EQ(spline->Nodes.size(), 2u);
  EXPECT_EQ(spline->StartNode().Get(), spline->Nodes[0].Get());
  EXPECT_TRUE(RuntimeValue<bool>(*spline, "_needRebuildMesh"));
}

TEST(SplineNodeUpkeep, ANodeItsSplineDoesNotListRemovesItself) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  SplineFormer* other = MakeSpline(engine, {{0, 0, 5}, {5, 0, 5}}, false, "Other");
  // The argument is the insertion point and has to be in this spline's own list; a node of another
  // spline counts as out of range.
  EXPECT_THROW(spline->AddNodeImmediately(other->Nodes[0]), ArgumentOutOfRangeError);
  // The node was created before the insertion failed; it is not in the list.
  ASSERT_EQ(spline->transform().childCount(), 4);
  EXPECT_EQ(spline->Nodes.size(), 3u);
  // A Ref turns false once its object is destroyed, which is how the check after the next frame
  // sees the orphan go.
  Ref<GameObject> orphan = &spline->transform().GetChild(3).gameObject();

  engine.Step(0.02);
  EXPECT_FALSE(orphan);
  EXPECT_EQ(spline->transform().childCount(), 3);
  EXPECT_EQ(spline->Nodes.size(), 3u);
}

TEST(SplineNodeUpkeep, ANodeMovedUnderAnotherSplineJoinsItBeforeItsFirstFrame) {
  Engine engine;
  SplineFormer* a = MakeSpline(engine, kStraight, false, "A");
  SplineFormer* b = MakeSpline(engine, {{0, 0, 50}, {10, 0, 50}}, false, "B");
  engine.Step(0.02);
  // Appended to A first, so A lists it until the frame runs. The new parent then decides: the
  // frame takes the node out of A, appends it to B and points its SplineFormer at B.
  SplineNode* moved = a->AddNodeImmediately();
  moved->transform().SetParent(&b->transform());
  // A world position, set after the change of parent, so the node continues B's line: x = 0, 10,
  // 20 at z = 50.
  moved->transform().SetPosition({20, 0, 50});

  engine.Step(0.02);
  EXPECT_EQ(a->Nodes.size(), 3u);
  ASSERT_EQ(b->Nodes.size(), 3u);
  EXPECT_EQ(b->Nodes[2].Get(), moved);
  EXPECT_EQ(moved->SplineFormer.Get(), b);
  engine.Step(0.02);
  EXPECT_EQ(moved->Number(), 2);
  EXPECT_FLOAT_EQ(b->SplineLength(), 20);
}

TEST(SplineNodeUpkeep, NamesAndSiblingOrderFollowTheListAfterAnInsertion) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  spline->RecalculateValues();
  // The new node goes in front of the one passed: it takes index 1 and the former node 1 moves on
  // to index 2.
  SplineNode* inserted = spline->AddNodeImmediately(spline->Nodes[1]);
  // The new object is the last child until the next basic-value recalculation.
  EXPECT_EQ(&spline->transform().GetChild(3), &inserted->transform());

  // Brings the hierarchy back in step with the list: the new child moves from index 3 to index 1,
  // and names and numbers are given out again from 0.
  spline->RecalculateValues();
  EXPECT_EQ(test::ChildNames(spline->transform()), (std::vector<std::string>{"node0", "node1", "node2", "node3"}));
  EXPECT_EQ(&spline->transform().GetChild(1), &inserted->transform());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(spline->Nodes[i]->Number(), i);
}

TEST(SplineNodeUpkeep, SplitInsertsANodeBeforeAndPushesTheTwoApart) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  spline->RecalculateValues();
  SplineNode* middle = spline->Nodes[1].Get();
  // The recalculation above gave the middle node the handles that set the two directions. At the
  // default node size of 0.5 each node shifts by 2 * 0.5 = 1: the new one from 10 to 9, the old
  // one from 10 to 11.
  middle->Split();
  ASSERT_EQ(spline->Nodes.size(), 4u);
  EXPECT_EQ(spline->Nodes[2].Get(), middle);
  // Twice the node size along each handle direction.
  EXPECT_TRUE(Near(spline->Nodes[1]->transform().position(), {9, 0, 0}));
  EXPECT_TRUE(Near(middle->transform().position(), {11, 0, 0}));
}

TEST(SplineNodeUpkeep, SplitNeedsASpline) {
  Engine engine;
  auto* loose = engine.CreateGameObject("loose")->AddComponent<SplineNode>();
  EXPECT_THROW(loose->Split(), MissingReferenceError);
}

struct Sphere {
  Vector3 at;
  float radius;
  Color color;
};

// Keeps the order of drawing, which the tests index into.
std::vector<Sphere> Spheres(const DebugDraw& debug) {
  std::vector<Sphere> out;
  for (auto& s : debug.Shapes())
    if (s.kind == DebugShape::Kind::Sphere) out.push_back({s.a, s.radius, s.color});
  return out;
}

// Colours are compared exactly, so a caller must pass the very values the drawing code uses; a
// near match is not found.
std::vector<DebugShape> ColoredLines(const DebugDraw& debug, Color color) {
  std::vector<DebugShape> out;
  for (auto& s : debug.Shapes())
    if (s.kind == DebugShape::Kind::Line && s.color == color) out.push_back(s);
  return out;
}

// collect is set before the frame so that Step leaves shapes to inspect. Moving the spline by 100
// in z makes local and world positions differ, so a gizmo drawn at a local position would fail the
// tests.
class NodeGizmos : public ::testing::Test {
 protected:
  NodeGizmos() {
    engine.debug.collect = true;
    spline = MakeSpline(engine, kStraight);
    spline->transform().SetPosition({0, 0, 100});
    engine.Step(0.02);
  }
  Engine engine;
  SplineFormer* spline;
};

TEST_F(NodeGizmos, SpheresAtNodesAndHandlesInWorldSpace) {
  const Color purple{0.5f, 0, 0.5f, 1};
  // Three spheres per node in list order: the node, its right handle, its left handle. Handles
  // have half the node's radius. The end nodes' handles are clamped onto them, so only the middle
  // node's stand apart, 2.5 to each side.
  const std::vector<Sphere> expected = {
      {{0, 0, 100}, 0.5f, Color::red()},     {{0, 0, 100}, 0.25f, Color::yellow()},  {{0, 0, 100}, 0.25f, Color::yellow()},
      {{10, 0, 100}, 0.5f, purple},          {{12.5f, 0, 100}, 0.25f, Color::yellow()}, {{7.5f, 0, 100}, 0.25f, Color::yellow()},
      {{20, 0, 100}, 0.5f, Color::blue()},   {{20, 0, 100}, 0.25f, Color::yellow()}, {{20, 0, 100}, 0.25f, Color::yellow()}};
  auto spheres = Spheres(engine.debug);
  ASSERT_EQ(spheres.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(Near(spheres[i].at, expected[i].at)) << i;
    EXPECT_FLOAT_EQ(spheres[i].radius, expected[i].radius) << i;
    EXPECT_TRUE(Near(spheres[i].color, expected[i].color)) << i;
  }
  // Handle lines are off by default; the spline links its nodes in white.
  EXPECT_EQ(ColoredLines(engine.debug, purple).size(), 0u);
  EXPECT_EQ(ColoredLines(engine.debug, Color::white()).size(), 2u);
}

TEST_F(NodeGizmos, TangentLinesAndManualHandlesInRed) {
  spline->VisualOptions->ShowTangents = true;
  spline->VisualOptions->NodeSize = 2;
  spline->Nodes[1]->TangentGuidesMode = Guides::Manual;
  engine.Step(0.02);
  const Color purple{0.5f, 0, 0.5f, 1};
  auto lines = ColoredLines(engine.debug, purple);
  // Only the middle node draws in purple, so its two handle lines are the whole list, right handle
  // first.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(Near(lines[0].a, {10, 0, 100}));
  EXPECT_TRUE(Near(lines[0].b, {12.5f, 0, 100}));
  EXPECT_TRUE(Near(lines[1].b, {7.5f, 0, 100}));
  auto spheres = Spheres(engine.debug);
  // Nine again and not eighteen: a frame's shapes replace those of the frame before. Index 3 is
  // the middle node and index 4 its right handle, with half the radius of 2.
  ASSERT_EQ(spheres.size(), 9u);
  EXPECT_FLOAT_EQ(spheres[3].radius, 2);
  EXPECT_TRUE(Near(spheres[4].color, Color::red()));
  EXPECT_FLOAT_EQ(spheres[4].radius, 1);
}

TEST(SplineNodeGizmos, TheEndNodeOfALoopAndASingleNode) {
  Engine engine;
  engine.debug.collect = true;
  SplineFormer* loop = MakeSpline(engine, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 0}}, true);
  // Without handle spheres a node draws one sphere at most, so four nodes less the end node give
  // three.
  loop->VisualOptions->ShowTangentNodes = false;
  engine.Step(0.02);
  // Three spheres: the end node stands on the start node and draws nothing.
  EXPECT_EQ(Spheres(engine.debug).size(), 3u);

  // A spline never keeps a single node over a frame (its repair step adds one), so the node is
  // drawn directly.
  Engine single;
  SplineFormer* one = MakeSpline(single, {{1, 2, 3}});
  test::KeepNodes(single, *one, 1);
  one->RecalculateValues();
  one->Nodes[0]->OnDrawGizmos(single.debug);
  auto spheres = Spheres(single.debug);
  ASSERT_EQ(spheres.size(), 3u);
  // A lone node is both start and end of its spline; the start's red wins over the end's blue.
  EXPECT_TRUE(Near(spheres[0].color, Color::red()));
}

}  // namespace
}  // namespace tarmac
