// Sampling, GetNodeT, editing the node list, moving nodes between splines, the per-frame rebuild
// and the fields a scene file sets.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/math_expect.h"
#include "spline/curvewise_vector3_extensions.h"
#include "spline/spline_fixture.h"

namespace tarmac {
namespace {

using nlohmann::json;
using test::MakeSpline;
using test::Near;
using test::RuntimeValue;

// Two equal segments of 10, so a fraction of the whole spline converts to a segment and a position
// in it by simple arithmetic.
const std::vector<Vector3> kStraight = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
// The last node repeats the position of the first, which is how this loop is closed.
const std::vector<Vector3> kSquareLoop = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}};

class StraightSpline : public ::testing::Test {
 protected:
  // No engine step runs in these tests, so the node values and the length have to be computed by
  // hand before sampling.
  StraightSpline() : spline(MakeSpline(engine, kStraight)) { spline->RecalculateValues(); }
  // Must stay above the spline pointer: members are initialised in order of declaration, and
  // MakeSpline needs a live engine.
  Engine engine;
  SplineFormer* spline;
};

TEST_F(StraightSpline, FiveSamples) {
  EXPECT_FLOAT_EQ(spline->SplineLength(), 20);
  auto points = spline->GetSplinePoints(5);
  // The samples lie at fractions 0, 0.25, 0.5, 0.75 and 1, but are not evenly spaced because the
  // handles shape the speed along a segment. Halfway through the first one the two handles' x
  // values add up to 7.5, so x = (3 * 7.5 + 10) / 8 = 4.0625. The second segment mirrors it: 20 -
  // 4.0625 = 15.9375.
  const float xs[] = {0, 4.0625f, 10, 15.9375f, 20};
  ASSERT_EQ(points.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(points[i], {xs[i], 0, 0})) << i;
}

// A fraction of the whole spline and what it maps to: the node that starts the segment and the
// position within that segment.
struct NodeTCase {
  float fullT;
  int index;
  float t;
};

TEST_F(StraightSpline, GetNodeT) {
  // A fraction on a node belongs to the segment that starts there: 0.5 gives node 1 with t = 0,
  // not node 0 with t = 1. The end has no next segment, so 1 and everything tried beyond it give
  // the last node with t = 1.
  for (const NodeTCase& c : {NodeTCase{0, 0, 0}, NodeTCase{0.25f, 0, 0.5f}, NodeTCase{0.5f, 1, 0},
                             NodeTCase{0.75f, 1, 0.5f}, NodeTCase{1, 2, 1}, NodeTCase{1.5f, 2, 1}}) {
    int index = -1;
    float t = spline->GetNodeT(c.fullT, index);
    EXPECT_EQ(index, c.index) << "fullT " << c.fullT;
    EXPECT_FLOAT_EQ(t, c.t) << "fullT " << c.fullT;
  }
}

TEST_F(StraightSpline, SampleCounts) {
  // With a single sample there is no step between first and last to divide by; the result is the
  // end of the spline, not its start.
  auto one = spline->GetSplinePoints(1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(Near(one[0], {20, 0, 0}));
  EXPECT_TRUE(spline->GetSplinePoints(0).empty());
  EXPECT_THROW(spline->GetSplinePoints(-1), ArgumentOutOfRangeError);
}

// Sampling continues from where the previous sample stopped; every sample must still be the
// one GetNodeT gives for its fraction.
TEST(SplineSampling, EverySampleIsTheCurveAtItsFraction) {
  Engine engine;
  // Nodes 1 and 2 coincide, so the walk along the spline also has to get past a segment of no
  // length, between others of uneven length.
  SplineFormer* spline = MakeSpline(engine, {{0, 0, 0}, {3, 1, 0}, {3, 1, 0}, {9, -2, 4}, {12, 0, 9}, {2, 5, 1}});
  spline->transform().SetPosition({1, 2, 3});
  spline->transform().SetEulerAngles({0, 30, 0});
  spline->RecalculateValues();
  const int count = 37;
  auto points = spline->GetSplinePoints(count);
  for (int i = 0; i < count; ++i) {
    int index = -1;
    float t = spline->GetNodeT((1.0f / (count - 1)) * i, index);
    // Six nodes make five segments, the last starting at node 4. For the final sample GetNodeT
    // returns node 5, which starts none, so it is read as the end of segment 4.
    int a = std::min(index, 4);
    if (index == 5) t = 1;
    SplineNode& from = *spline->Nodes[a];
    SplineNode& to = *spline->Nodes[a + 1];
    // The curve is evaluated relative to the segment's first node and shifted back, all in the
    // spline's local space. TransformPoint then takes it to world space, where GetSplinePoints
    // returns its samples.
    Vector3 local = from.LocalPosition() + CurvewiseVector3Extensions::Bezier(
                                               {}, from.RightP() - from.LocalPosition(), to.LeftP() - from.LocalPosition(),
                                               to.LocalPosition() - from.LocalPosition(), t);
    EXPECT_TRUE(Near(points[i], spline->transform().TransformPoint(local))) << i;
  }
}

TEST(SplineSampling, ALoopedSplineEndsOnNodeZero) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kSquareLoop, true);
  // Sets node 4 apart from node 0; if they coincided, the check on the last sample could not tell
  // which of them it ended on.
  spline->Nodes[4]->transform().SetPosition({0, 0, 0.001f});  // not quite closed
  spline->RecalculateValues();
  int index = -1;
  EXPECT_FLOAT_EQ(spline->GetNodeT(1, index), 1);
  EXPECT_EQ(index, 4);
  auto points = spline->GetSplinePoints(9);
  // The last segment wraps to node 0, so the last sample is node 0, not the last node.
  EXPECT_EQ(points.back(), (Vector3{0, 0, 0}));
  // Sample 2 of 9 lies at 2/8 = 0.25, the first corner of four nearly equal sides. The tolerance
  // is as wide as the gap left at node 4.
  EXPECT_TRUE(Near(points[2], {10, 0, 0}, 1e-3f));
}

TEST(SplineSampling, TooFewNodes) {
  Engine engine;
  SplineFormer* open = MakeSpline(engine, {{1, 0, 0}}, false, "Open");
  test::KeepNodes(engine, *open, 1);  // its creation step added a second node
  open->RecalculateValues();
  // One node of an open spline forms no segment to sample. A count of 0 is still answered with an
  // empty list, since it needs no curve.
  EXPECT_THROW(open->GetSplinePoints(3), ArgumentOutOfRangeError);
  EXPECT_TRUE(open->GetSplinePoints(0).empty());

  // A looped spline of one node has no neighbours to wrap its handles through, but it can be
  // sampled: every sample is the node.
  SplineFormer* looped = MakeSpline(engine, {{1, 0, 0}}, true, "Looped");
  test::KeepNodes(engine, *looped, 1);
  EXPECT_THROW(looped->RecalculateValues(), MissingReferenceError);
  auto points = looped->GetSplinePoints(3);
  for (Vector3 p : points) EXPECT_TRUE(Near(p, {1, 0, 0}));

  SplineFormer* empty = engine.CreateGameObject("Empty")->AddComponent<SplineFormer>();
  test::KeepNodes(engine, *empty, 0);
  EXPECT_THROW(empty->GetSplinePoints(2), ArgumentOutOfRangeError);
}

struct PlacementCase {
  const char* name;
  Vector3 position, euler, scale;
};
// GoogleTest finds this through the argument's namespace and uses it to show the case's name in
// messages instead of its raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class MovedSplineObject : public ::testing::TestWithParam<PlacementCase> {};

// Nodes are children of the spline's object: moving it moves them and the samples, while their
// local positions stay.
TEST_P(MovedSplineObject, MovesTheSamplesOnly) {
  const PlacementCase& c = GetParam();
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  spline->RecalculateValues();
  // Taken while the object still has its identity transform, so these world positions are also
  // local ones. That is what allows them to go through TransformPoint below as the expected
  // values.
  auto before = spline->GetSplinePoints(5);

  spline->transform().SetPosition(c.position);
  spline->transform().SetEulerAngles(c.euler);
  spline->transform().SetLocalScale(c.scale);
  spline->RecalculateValues();
  auto after = spline->GetSplinePoints(5);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(spline->Nodes[i]->LocalPosition(), kStraight[i])) << i;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(after[i], spline->transform().TransformPoint(before[i]))) << i;
}

// The name of each case becomes part of the test's name, so it has to be unique and free of
// spaces. Scaled stretches the axes unequally, and All combines move, turn and scale.
INSTANTIATE_TEST_SUITE_P(Cases, MovedSplineObject,
                         ::testing::Values(PlacementCase{"Moved", {5, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                                           PlacementCase{"Turned", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}},
                                           PlacementCase{"Scaled", {0, 1, 0}, {0, 0, 0}, {2, 1, 0.5f}},
                                           PlacementCase{"All", {-3, 4, 7}, {10, 200, 5}, {1.5f, 1.5f, 1.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SplineSampling, AMovedObjectShiftsEverySampleByTheMove) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  spline->RecalculateValues();
  // The values are deliberately not recomputed after the move. The samples follow anyway, 4.0625 +
  // 5 = 9.0625, because the object's transform is applied when they are taken.
  spline->transform().SetPosition({5, 0, 0});
  auto points = spline->GetSplinePoints(5);
  const float xs[] = {5, 9.0625f, 15, 20.9375f, 25};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(points[i], {xs[i], 0, 0})) << i;
}

TEST(SplineNodeList, InsertingBeforeANodeRenumbersTheRest) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  spline->transform().SetPosition({0, 3, 0});
  spline->RecalculateValues();
  // References follow the node itself; after the insertion index 1 holds a different one.
  Ref<SplineNode> formerOne = spline->Nodes[1];
  Ref<SplineNode> formerTwo = spline->Nodes[2];

  // The new node takes the place of the one passed in and pushes it back. It starts at the spline
  // object's own origin, here (0, 3, 0), not between its neighbours.
  SplineNode* added = spline->AddNodeImmediately(spline->Nodes[1]);
  ASSERT_EQ(spline->Nodes.size(), 4u);
  EXPECT_EQ(spline->Nodes[1].Get(), added);
  EXPECT_EQ(added->SplineFormer.Get(), spline);
  EXPECT_TRUE(Near(added->transform().position(), {0, 3, 0}));
  EXPECT_EQ(spline->EndNode().Get(), formerTwo.Get());

  // Inserting changes the list at once, but nodes get their new numbers from this call.
  spline->RecalculateValues();
  EXPECT_EQ(formerOne->Number(), 2);
  EXPECT_EQ(formerTwo->Number(), 3);
  EXPECT_EQ(added->Number(), 1);
}

TEST(SplineNodeList, AppendingAndTheDeferredAddition) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  Ref<SplineNode> last = spline->Nodes[2];
  // Only requests the node: the list keeps its 3 entries until the next step.
  spline->AddNewNode();
  EXPECT_EQ(spline->Nodes.size(), 3u);
  engine.Step(0.02);
  ASSERT_EQ(spline->Nodes.size(), 4u);
  EXPECT_EQ(spline->EndNode().Get(), spline->Nodes[3].Get());
  EXPECT_NE(spline->Nodes[3].Get(), last.Get());
  // A second step shows that the request was used up and does not add another node each frame.
  engine.Step(0.02);
  EXPECT_EQ(spline->Nodes.size(), 4u);
}

TEST(SplineNodeList, RemovingTheFirstNode) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  // Runs the rebuild pending since creation, so that a set flag further down can only come from
  // the removal.
  engine.Step(0.02);
  ASSERT_FALSE(RuntimeValue<bool>(*spline, "_needRebuildMesh"));
  Ref<SplineNode> first = spline->Nodes[0];
  Ref<SplineNode> second = spline->Nodes[1];

  spline->RemoveNodeImmediately(first);
  // The start node is updated by the removal itself, without waiting for a rebuild.
  EXPECT_EQ(spline->StartNode().Get(), second.Get());
  EXPECT_EQ(spline->Nodes.size(), 2u);
  EXPECT_TRUE(RuntimeValue<bool>(*spline, "_needRebuildMesh"));
  EXPECT_TRUE(first);  // the object stays

  // Removing a node that is not listed changes nothing but the flag.
  spline->RemoveNodeImmediately(first);
  EXPECT_EQ(spline->Nodes.size(), 2u);
}

TEST(SplineNodeList, RemapMovesANodeToAnotherSpline) {
  Engine engine;
  SplineFormer* a = MakeSpline(engine, kStraight, false, "A");
  SplineFormer* b = MakeSpline(engine, {{0, 0, 0}, {0, 0, 10}}, false, "B");
  // Moving B after its nodes were placed carries them along and gives it a frame that differs from
  // A's.
  b->transform().SetPosition({0, 0, 50});
  engine.Step(0.02);
  Ref<SplineNode> moved = a->Nodes[2];

  a->Remap(moved, b);
  EXPECT_EQ(a->Nodes.size(), 2u);
  // The giving spline corrects its end node at once, while the receiving one does so in the step
  // below.
  EXPECT_EQ(a->EndNode().Get(), a->Nodes[1].Get());
  ASSERT_EQ(b->Nodes.size(), 3u);
  EXPECT_EQ(b->Nodes[2].Get(), moved.Get());
  EXPECT_EQ(moved->SplineFormer.Get(), b);
  EXPECT_TRUE(RuntimeValue<bool>(*a, "_needRebuildMesh"));
  EXPECT_TRUE(RuntimeValue<bool>(*b, "_needRebuildMesh"));

  // The receiving spline takes the node at its next rebuild, in its own frame.
  engine.Step(0.02);
  EXPECT_EQ(b->EndNode().Get(), moved.Get());
  EXPECT_EQ(moved->Number(), 2);
  // The node keeps its world position (20, 0, 0); seen from B, which sits at z = 50, that is z =
  // -50.
  EXPECT_TRUE(Near(moved->LocalPosition(), {20, 0, -50}));
  // A has lost its second segment, so 10 of its 20 units remain.
  EXPECT_FLOAT_EQ(a->SplineLength(), 10);

  // The missing target is noticed before the node is taken out, so a failed call leaves A's list
  // whole.
  EXPECT_THROW(a->Remap(a->Nodes[0], nullptr), MissingReferenceError);
  EXPECT_EQ(a->Nodes.size(), 2u);
}

// The rebuild runs once per frame after a change: flag cleared, node values and length, then
// the waypoints from the new curve.
TEST(SplineRebuild, RecomputesValuesThenWaypointsOnceFlagged) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  spline->WaypointsModule->Enabled = true;
  engine.Step(0.02);
  ASSERT_EQ(spline->WaypointsModule->Waypoints().size(), 3u);
  EXPECT_FLOAT_EQ(spline->WaypointsModule->PathLength(), 20);

  spline->Nodes[2]->transform().SetPosition({30, 0, 0});
  engine.Step(0.02);
  // While the game runs nodes do not refresh themselves; nothing asked for a rebuild.
  EXPECT_FLOAT_EQ(spline->SplineLength(), 20);

  // Asking only sets a flag, so a second request before the step adds nothing.
  spline->InvalidateMesh();
  spline->InvalidateMesh();
  engine.Step(0.02);
  EXPECT_FALSE(RuntimeValue<bool>(*spline, "_needRebuildMesh"));
  EXPECT_FLOAT_EQ(spline->SplineLength(), 30);
  EXPECT_TRUE(Near(spline->WaypointsModule->Waypoints()[2]->Position, {30, 0, 0}));
}

TEST(SplineRebuild, AFailedRebuildIsLoggedAndNotRetried) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kStraight);
  // The repair step cannot mend an end mode that does not exist: the handles fail.
  spline->EndTangentsMode = static_cast<SplineFormer::EndTangentsModes>(7);
  spline->InvalidateMesh();
  engine.Step(0.02);
  // The error does not escape from Step: it is logged with its type, the method and the object's
  // name, and the game goes on.
  EXPECT_TRUE(engine.log.Contains("ArgumentOutOfRangeError in SplineFormer.Update on 'Spline': EndTangentsMode 7 is neither "
                                  "Clamp (0) nor Balanced (1)"));
  // The flag is cleared although the rebuild failed, so a bad setting is not reported again every
  // frame.
  EXPECT_FALSE(RuntimeValue<bool>(*spline, "_needRebuildMesh"));
}

// What a scene file sets, by the names it uses.
TEST(SplineFields, SceneFilesSetThemByName) {
  Engine engine;
  SceneObjectResolver refs(engine);
  // Objects, components and fields are all in place before the batch ends and the first step runs,
  // as with a loaded scene.
  engine.BeginBatch();
  GameObject* road = engine.CreateGameObject("Road");
  auto* spline = static_cast<SplineFormer*>(road->AddComponent(*TypeRegistry::Find("SplineFormer")));
  const Vector3 places[] = {{0, 0, 0}, {0, 0, 10}, {5, 0, 20}};
  for (int i = 0; i < 3; ++i) {
    GameObject* g = engine.CreateGameObject("n" + std::to_string(i), &road->transform());
    g->transform().SetLocalPosition(places[i]);
    auto* node = g->AddComponent(*TypeRegistry::Find("SplineNode"));
    // The reference is given as an object path and looked up through the resolver, so the object
    // it names has to exist already.
    WriteField(*node, "SplineFormer", "Road", refs);
  }
  WriteField(*road->transform().GetChild(1).gameObject().GetComponent<SplineNode>(), "TangentGuidesMode", "Manual", refs);
  WriteField(*road->transform().GetChild(1).gameObject().GetComponent<SplineNode>(), "RightPCoefficient", 0.5, refs);
  // The JSON library turns a brace list into an object only if every element is a pair that starts
  // with a string. Nodes and Shift therefore become arrays, the option groups objects.
  const json fields = {
      {"Coefficient", 0.5},
      {"Loop", false},
      {"Nodes", {"Road/n0", "Road/n1", "Road/n2"}},
      {"EndTangentsMode", "Balanced"},
      {"VisualOptions", {{"NodeSize", 2}, {"ShowTangents", true}, {"ShowSegmentsPath", true}}},
      {"WaypointsModule", {{"Enabled", true}, {"WaypointsNumber", 4}, {"Shift", {0, 1, 0}}, {"DrawPath", true}, {"Loop", true}}},
  };
  // The library keeps object keys sorted, so the fields are written in alphabetical order and not
  // as listed above.
  for (auto& [name, value] : fields.items()) WriteField(*spline, name, value, refs);
  engine.EndBatch();
  engine.Step(0.02);

  EXPECT_EQ(spline->EndTangentsMode, SplineFormer::EndTangentsModes::Balanced);
  EXPECT_FLOAT_EQ(spline->VisualOptions->NodeSize, 2);
  ASSERT_EQ(spline->Nodes.size(), 3u);
  EXPECT_EQ(spline->Nodes[1]->TangentGuidesMode, SplineNode::SplineTangentGuidesMode::Manual);
  // The step has renamed the object from n1 to node1, after its place in the list; the paths in
  // the dump below use the new names.
  EXPECT_EQ(spline->Nodes[1]->gameObject().name, "node1");
  EXPECT_GT(spline->SplineLength(), 0);
  ASSERT_EQ(spline->WaypointsModule->Waypoints().size(), 4u);
  // The first waypoint is the start of the curve, (0, 0, 0), plus the Shift of (0, 1, 0).
  EXPECT_TRUE(Near(spline->WaypointsModule->Waypoints()[0]->Position, {0, 1, 0}));

  // The dump lists the run-time fields too, references by path and waypoints by number.
  json dump = FieldsToJson(spline->Type(), spline);
  EXPECT_EQ(dump["_startNode"], "Road/node0");
  EXPECT_EQ(dump["WaypointsModule"]["_first"], "0");
  // The module's own Loop links the last waypoint, 3, to the first and back, although the spline
  // itself is open.
  EXPECT_EQ(dump["WaypointsModule"]["_waypoints"][3]["Next"], "0");
  EXPECT_EQ(dump["WaypointsModule"]["_waypoints"][0]["Previous"], "3");
  json node = FieldsToJson(spline->Nodes[1]->Type(), spline->Nodes[1].Get());
  EXPECT_EQ(node["_leftNeighbor"], "Road/node0");
  EXPECT_EQ(node["SplineFormer"], "Road");
  EXPECT_EQ(node["_fresh"], false);
}

}  // namespace
}  // namespace tarmac
