// The repair step before every rebuild: nodes, loft settings, groups, copy counts and working
// copies; Clear, FirstGroup and the shared DummyBox.
#include <gtest/gtest.h>

#include <cmath>

#include "lofting/lofting_fixture.h"

namespace tarmac {
namespace {

using test::MakeSpline;
using test::Near;
using test::Road;
using test::RuntimeValue;

// Builds small splines and roads, spoils or changes one part of them, then runs the repair and
// reads back what it left. Fix alone puts nodes, direction, scale and the list of copies in order,
// while a rebuild goes on to fill the copies and the result mesh, so tests that want the state in
// between call Fix by itself. Expected vertices are worked out from GetSplinePoints, so they
// follow the curve instead of repeating its formula. This straight path, 10 long, serves where the
// shape of the road does not matter.
const std::vector<Vector3> kAlongZ = {{0, 0, 0}, {0, 0, 10}};

TEST(SplineRepair, ANewSplineGetsTwoNodesAndSkipsAGroupWithoutSegment) {
  Engine engine;
  // The module is attached inside the batch and no Step follows it, so the nodes, the group and
  // the waypoints checked below must exist as soon as EndBatch returns.
  engine.BeginBatch();
  auto* spline = engine.CreateGameObject("Road")->AddComponent<SplineFormer>();
  spline->WaypointsModule = std::make_shared<WaypointsModule>();
  spline->WaypointsModule->Enabled = true;
  engine.EndBatch();

  ASSERT_EQ(spline->Nodes.size(), 2u);
  EXPECT_TRUE(Near(spline->Nodes[0]->transform().position(), {0, 0, 0}));
  EXPECT_TRUE(Near(spline->Nodes[1]->transform().position(), {0, 0, 5}));
  ASSERT_EQ(spline->LoftingGroups.size(), 1u);
  SplineFormer::LoftingGroup& group = spline->FirstGroup();
  EXPECT_FALSE(group.IsValid());
  EXPECT_FALSE(group.ResultMesh);
  EXPECT_TRUE(group.ResultSegments.empty());
  ASSERT_TRUE(spline->ExportOptions && spline->VisualOptions);
  // The rebuild went on past the group to the waypoints.
  ASSERT_EQ(spline->WaypointsModule->Waypoints().size(), 3u);
  EXPECT_TRUE(Near(spline->WaypointsModule->Waypoints()[2]->Position, {0, 0, 5}));
}

// Two nodes cannot close a loop, so the repair adds two more: 2 becomes 4, and the end node is the
// added fourth one, not the second node given here.
TEST(SplineRepair, ALoopedSplineOfTwoNodesGetsFourAndCloses) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kAlongZ, true);
  ASSERT_EQ(spline->Nodes.size(), 4u);
  EXPECT_TRUE(Near(spline->Nodes[1]->transform().position(), {0, 0, 10}));
  EXPECT_TRUE(Near(spline->Nodes[2]->transform().position(), {-5, 0, 0}));
  // The fourth was made 5 along +x, then moved onto the first.
  EXPECT_TRUE(Near(spline->Nodes[3]->transform().position(), spline->Nodes[0]->transform().position()));
  EXPECT_EQ(spline->EndNode().Get(), spline->Nodes[3].Get());
}

TEST(SplineRepair, NodesOfAnotherSplineAreDroppedWithOneLogLine) {
  Engine engine;
  SplineFormer* other = MakeSpline(engine, {{50, 0, 0}, {60, 0, 0}}, false, "Other");
  SplineFormer* spline = MakeSpline(engine, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}}, true);
  engine.Step(0.02);
  // A node listed last that belongs elsewhere: the loop closes on the new last node instead.
  Ref<SplineNode> foreign = other->Nodes[1];
  // Two bad entries go in, one owned by the other spline and one null. Both count towards the 2 in
  // the log line, and the five own nodes stay.
  spline->Nodes.push_back(foreign);
  spline->Nodes.push_back(Ref<SplineNode>());
  spline->Fix();
  EXPECT_TRUE(engine.log.Contains("Removed: 2 nodes"));
  EXPECT_TRUE(RuntimeValue<bool>(*spline, "_needRebuildMesh"));
  ASSERT_EQ(spline->Nodes.size(), 5u);
  EXPECT_EQ(spline->EndNode().Get(), spline->Nodes[4].Get());
  // The foreign node must be dropped before the loop is closed. Were it still last at that point,
  // it would be moved onto the first node at the origin and the other road would change shape.
  EXPECT_TRUE(Near(foreign->transform().position(), {60, 0, 0}));
  // Dropping a node only takes it out of this spline's list; its owner still lists it.
  EXPECT_EQ(other->Nodes.size(), 2u);
}

struct CountCase {
  const char* name;
  // Copies asked for over the whole spline; the interval from start to end then takes its share of
  // them.
  int segmentsNumber;
  float start, end;
  int active;
};
// GoogleTest prints a parameter through this function, so a failing case shows its name instead of
// raw bytes.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class SegmentCounts : public ::testing::TestWithParam<CountCase> {};

// The expected count is the number asked for times the interval, but at least one. 10 over 0.25 to
// 0.75 gives 5, 10 over 0.5 to 0.55 would be half a copy and gives 1, and 0 or -3 also give 1.
TEST_P(SegmentCounts, CopiesOverTheInterval) {
  const CountCase& c = GetParam();
  Engine engine;
  Road road(engine, kAlongZ, test::Strip(1), c.segmentsNumber);
  road.group().StartPosition = c.start;
  road.group().EndPosition = c.end;
  road.Rebuild();
  EXPECT_EQ(road.group().ActiveSegmentsNumber, c.active);
  ASSERT_EQ(road.group().ResultSegments.size(), static_cast<std::size_t>(c.active));
  // The copies tile the interval: copy j runs from the curve at start + j * s to the curve at
  // start + (j + 1) * s, fractions that are all whole multiples of 0.05 here.
  const float s = (c.end - c.start) / c.active;
  // 21 points lie 0.05 apart, so a fraction times 20 is an index: 0.25 is point 5. The rounding in
  // the lambda absorbs float error, which a plain cast could turn into the point before.
  const std::vector<Vector3> curve = road.spline->GetSplinePoints(21);
  auto at = [&](float fraction) { return curve[static_cast<std::size_t>(std::lround(fraction * 20))]; };
  for (int j = 0; j < c.active; ++j) {
    const auto& v = *road.copy(j).vertices;
    // The strip reaches from x = -1 to x = 1, so its first vertex sits one to the left of the
    // curve at the copy's start and its last one to the right at the copy's end.
    EXPECT_TRUE(Near(v.front(), at(c.start + s * j) + Vector3{-1, 0, 0})) << j;
    EXPECT_TRUE(Near(v.back(), at(c.start + s * (j + 1)) + Vector3{1, 0, 0})) << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SegmentCounts,
                         ::testing::Values(CountCase{"NoneAskedGivesOne", 0, 0, 1, 1},
                                           CountCase{"BelowOneOverTheIntervalGivesOne", 10, 0.5f, 0.55f, 1},
                                           CountCase{"HalfTheSplineGivesHalf", 10, 0.25f, 0.75f, 5},
                                           CountCase{"TheWholeSpline", 10, 0, 1, 10},
                                           CountCase{"NegativeGivesOne", -3, 0, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The vertex limit cuts the count asked for: 65535 / 20000 leaves room for 3 whole copies, so 10
// become 3 and the result holds 3 * 20000 = 60000 vertices.
TEST(SegmentCounts, CappedAt65535VerticesOfSegment) {
  Engine engine;
  Road capped(engine, kAlongZ, test::PointCloud(20000), 10, false, "Capped");
  capped.Rebuild();
  EXPECT_EQ(capped.group().ActiveSegmentsNumber, 3);
  EXPECT_EQ(capped.result().vertexCount(), 60000);

  // A segment of more than 65535 vertices gives no copies and an emptied result mesh.
  Road huge(engine, kAlongZ, test::Strip(1), 1, false, "Huge");
  huge.Rebuild();
  // The small segment is built first so that the result has 4 vertices to lose; otherwise a count
  // of 0 further down would not show that the mesh was emptied.
  ASSERT_EQ(huge.result().vertexCount(), 4);
  // One vertex over the limit, so not even a single copy fits. Here the limit wins over the rule
  // that at least one copy is made.
  huge.group().SegmentMesh = test::PointCloud(65536);
  huge.Rebuild();
  EXPECT_EQ(huge.group().ActiveSegmentsNumber, 0);
  EXPECT_TRUE(huge.group().ResultSegments.empty());
  EXPECT_EQ(huge.result().vertexCount(), 0);
  EXPECT_TRUE(huge.result().triangles().empty());
}

// IsValid changes the group as well as judging it: once there is a segment and a filter, it pulls
// the interval into 0 to 1. IntervalLength only subtracts, so -0.5 to 2 measures 2.5 before that.
TEST(LoftingGroupInterval, ClampedOnlyForGroupsWithSomethingToBuild) {
  LoftingGroup group;
  group.StartPosition = -0.5f;
  group.EndPosition = 2;
  EXPECT_FLOAT_EQ(group.IntervalLength(), 2.5f);
  // No segment mesh: the interval is not looked at, so not clamped.
  EXPECT_FALSE(group.IsValid());
  EXPECT_FLOAT_EQ(group.StartPosition, -0.5f);

  Engine engine;
  auto* filter = engine.CreateGameObject("Road")->AddComponent<MeshFilter>();
  group.SegmentMesh = test::Strip(1);
  EXPECT_FALSE(group.IsValid());  // nowhere to put the result
  group.MeshFilter = filter;
  EXPECT_TRUE(group.IsValid());
  EXPECT_FLOAT_EQ(group.StartPosition, 0);
  EXPECT_FLOAT_EQ(group.EndPosition, 1);

  // An empty interval is refused, and so is the reversed one from 0.4 to 0.3 below; neither end is
  // moved to mend it.
  group.StartPosition = group.EndPosition = 0.4f;
  EXPECT_FALSE(group.IsValid());
  group.EndPosition = 0.3f;
  EXPECT_FALSE(group.CheckInterval());
  // A destroyed component counts as none.
  engine.DestroyImmediate(filter);
  // Makes the interval good again, 0.4 to 1, so that the destroyed filter is the only reason left
  // for the refusal.
  group.EndPosition = 1;
  EXPECT_FALSE(group.IsValid());
}

TEST(SplineRepair, LoftDirectionAndSegmentScale) {
  // Fix and the rebuild treat the direction differently, hence two expectations. Fix replaces only
  // a direction that is too short and leaves the others at their length; the rebuild then scales
  // to length 1, so (0, 3, 4) of length 5 becomes (0, 0.6, 0.8).
  struct Case {
    Vector3 direction, afterFix, afterRebuild;
  };
  const Case cases[] = {
      {{0, 0, 0.2f}, {0, 0, 1}, {0, 0, 1}},     // squared length 0.04: reset
      {{0, 0, 0.5f}, {0, 0, 0.5f}, {0, 0, 1}},  // kept, normalised by the rebuild
      {{0, 3, 4}, {0, 3, 4}, {0, 0.6f, 0.8f}},
  };
  for (const Case& c : cases) {
    Engine engine;
    Road road(engine, kAlongZ, test::Strip(1));
    road.spline->LoftDirection = c.direction;
    road.spline->SegmentScale = {0, -1, 2};
    road.spline->Fix();
    EXPECT_TRUE(Near(road.spline->LoftDirection, c.afterFix)) << c.direction.z;
    // Each axis is raised to 0.001 on its own: 0 and -1 both become 0.001, while 2 is kept. A zero
    // or negative scale would flatten or mirror the segment.
    EXPECT_EQ(road.spline->SegmentScale, (Vector3{0.001f, 0.001f, 2}));
    road.spline->FullMeshRebuild();
    EXPECT_TRUE(Near(road.spline->LoftDirection, c.afterRebuild)) << c.direction.z;
  }
}

// Three pieces told apart by their vertex counts: 4 (segment), 6 (start), 8 (end).
TEST(SplineRepair, StartAndEndPieces) {
  struct Case {
    int segments;
    std::vector<std::size_t> sizes;
  };
  // With a single copy the end piece wins over the start piece, so one copy has 8 vertices. The
  // plain segment first appears with three copies, between the other two.
  for (const Case& c : {Case{1, {8}}, Case{2, {6, 8}}, Case{3, {6, 4, 8}}}) {
    Engine engine;
    Road road(engine, kAlongZ, test::Strip(1), c.segments);
    road.group().StartPiece = test::Strip(2);
    road.group().EndPiece = test::Strip(3);
    road.Rebuild();
    ASSERT_EQ(road.group().ResultSegments.size(), c.sizes.size());
    for (std::size_t j = 0; j < c.sizes.size(); ++j)
      EXPECT_EQ(road.copy(static_cast<int>(j)).vertices->size(), c.sizes[j]) << j;
    // Every piece is stretched to one copy's length, whatever its own length.
    const std::vector<Vector3> ends = road.spline->GetSplinePoints(c.segments + 1);
    for (int j = 0; j < c.segments; ++j)
      EXPECT_TRUE(Near(road.copy(j).vertices->back(), ends[j + 1] + Vector3{1, 0, 0})) << j;
  }
}

TEST(SplineRepair, ResizingTheCopiesKeepsTheLeadingOnes) {
  Engine engine;
  Road road(engine, kAlongZ, test::Strip(1), 4);
  road.Rebuild();
  // Copies the list, so the entries dropped by the shrink can still be examined after the group
  // has let go of them.
  auto copies = road.group().ResultSegments;
  road.spline->SegmentsNumber = 2;
  road.Rebuild();
  ASSERT_EQ(road.group().ResultSegments.size(), 2u);
  EXPECT_EQ(road.group().ResultSegments[0], copies[0]);
  EXPECT_EQ(road.group().ResultSegments[1], copies[1]);
  // A dropped copy gives up its vertices even though something else still holds it.
  EXPECT_FALSE(copies[2]->vertices);
  EXPECT_FALSE(copies[3]->vertices);

  road.spline->SegmentsNumber = 3;
  // Fix sizes the list without building, so the third entry exists but has no vertices yet. It is
  // a new object, not the dropped one brought back.
  road.spline->Fix();
  ASSERT_EQ(road.group().ResultSegments.size(), 3u);
  EXPECT_EQ(road.group().ResultSegments[1], copies[1]);
  EXPECT_NE(road.group().ResultSegments[2], copies[2]);
  EXPECT_FALSE(road.group().ResultSegments[2]->vertices);
}

TEST(SplineRepair, TheResultMeshIsChosenOnceAndMarkedDynamic) {
  Engine engine;
  Road road(engine, kAlongZ, test::Strip(1));
  const std::shared_ptr<Mesh> made = road.group().ResultMesh;
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->isDynamic());
  road.Rebuild();
  EXPECT_EQ(road.group().ResultMesh, made);

  // Unset: the collision component's mesh first, then the display component's.
  auto shown = std::make_shared<Mesh>();
  auto collided = std::make_shared<Mesh>();
  road.group().ResultMesh = nullptr;
  road.filter->mesh = shown;
  road.collider->sharedMesh = collided;
  // Both components offer a mesh here, so the outcome shows the order of preference and not just
  // that something was found.
  road.spline->Fix();
  EXPECT_EQ(road.group().ResultMesh, collided);
  EXPECT_TRUE(collided->isDynamic());
  road.group().ResultMesh = nullptr;
  road.collider->sharedMesh = nullptr;
  road.spline->Fix();
  // This also shows that Fix only chooses: had the previous call written its choice to the filter,
  // the filter would now hold the collided mesh instead.
  EXPECT_EQ(road.group().ResultMesh, shown);
  // A set result mesh is not marked again.
  auto kept = std::make_shared<Mesh>();
  road.group().ResultMesh = kept;
  road.spline->Fix();
  EXPECT_FALSE(kept->isDynamic());
}

TEST(SplineRepair, ClearEmptiesWhatTheComponentsShow) {
  Engine engine;
  Road road(engine, kAlongZ, test::Strip(1));
  road.Rebuild();
  // Keeps the old mesh alive past Clear, which both empties it and takes it away from the group,
  // the filter and the collider. Anyone else holding it sees it without vertices.
  const std::shared_ptr<Mesh> mesh = road.group().ResultMesh;
  ASSERT_EQ(mesh->vertexCount(), 4);
  road.spline->Clear();
  EXPECT_EQ(mesh->vertexCount(), 0);
  EXPECT_FALSE(road.group().ResultMesh);
  EXPECT_FALSE(road.filter->mesh);
  EXPECT_FALSE(road.collider->sharedMesh);
  EXPECT_TRUE(RuntimeValue<bool>(*road.spline, "_needRebuildMesh"));
  // The next frame builds a new result mesh.
  engine.Step(0.02);
  ASSERT_TRUE(road.group().ResultMesh);
  EXPECT_NE(road.group().ResultMesh, mesh);
  EXPECT_EQ(road.filter->mesh, road.group().ResultMesh);
}

TEST(SplineRepair, FirstGroupIsMadeWhenMissing) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, kAlongZ);
  spline->LoftingGroups.clear();
  LoftingGroup& made = spline->FirstGroup();
  ASSERT_EQ(spline->LoftingGroups.size(), 1u);
  // The caller gets the entry in the list itself, not a copy, so settings written through the
  // reference reach the spline.
  EXPECT_EQ(&made, spline->LoftingGroups[0].get());
  // A null first entry is filled in place, and a further call returns that same group instead of
  // making another.
  spline->LoftingGroups[0] = nullptr;
  EXPECT_NE(&spline->FirstGroup(), nullptr);
  EXPECT_TRUE(spline->LoftingGroups[0]);
  EXPECT_EQ(&spline->FirstGroup(), spline->LoftingGroups[0].get());
  // An unset entry anywhere is skipped by the repair, the rebuild and Clear.
  spline->LoftingGroups.push_back(nullptr);
  spline->Clear();
  EXPECT_NO_THROW(spline->TryToRebuildMesh());
}

// Corners are not shared between faces, since each face needs its own normal and uv: 6 * 4 = 24
// vertices and 6 * 6 = 36 indices.
TEST(DummyBox, AUnitCubeWithAFaceEach) {
  std::shared_ptr<Mesh> box = SplineFormer::DummyBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(SplineFormer::DummyBox(), box);
  ASSERT_EQ(box->vertexCount(), 24);
  ASSERT_EQ(box->triangles().size(), 36u);
  EXPECT_TRUE(box->tangents().empty());
  EXPECT_EQ(box->hideFlags, 0);
  EXPECT_TRUE(Near(box->bounds().center, {0, 0, 0}));
  EXPECT_TRUE(Near(box->bounds().size(), {1, 1, 1}));
  // The position in this table is the face number, so it must follow the order in which the box
  // lists its faces. Vertex k belongs to face k / 4 and takes its uv from corner k % 4.
  const Vector3 normals[6] = {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}};
  const Vector2 uv[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  for (int f = 0; f < 6; ++f) {
    for (int c = 0; c < 4; ++c) {
      const int k = 4 * f + c;
      EXPECT_EQ(box->normals()[k], normals[f]) << k;
      EXPECT_EQ(box->uv()[k], uv[c]) << k;
      // Every vertex of a face lies on that face.
      EXPECT_FLOAT_EQ(Vector3::Dot(box->vertices()[k], normals[f]), 0.5f) << k;
    }
    // Two triangles share the diagonal from b + 1 to b + 3. Face 1 has b = 4 and the indices 7, 5,
    // 4, 7, 6, 5; turning their order round would make the face look inwards.
    const int b = 4 * f;
    const std::vector<int> expected = {b + 3, b + 1, b, b + 3, b + 2, b + 1};
    EXPECT_EQ(std::vector<int>(box->triangles().begin() + 6 * f, box->triangles().begin() + 6 * f + 6), expected) << f;
  }
  EXPECT_EQ(box->vertices()[0], (Vector3{-0.5f, -0.5f, 0.5f}));
  // Vertex 17 is corner 1 of face 4, the one facing +x, since 17 = 4 * 4 + 1.
  EXPECT_EQ(box->vertices()[17], (Vector3{0.5f, 0.5f, -0.5f}));
  // Made again once destroyed.
  box->Destroy();
  // The old box is still held here, so the new one cannot happen to get the same address and pass
  // for it.
  EXPECT_NE(SplineFormer::DummyBox(), box);
}

}  // namespace
}  // namespace tarmac
