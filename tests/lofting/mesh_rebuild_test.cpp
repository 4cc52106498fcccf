// The rebuild driver: once per frame after any change, the result handed to display and
// collision, seams welded, and how a failing group ends the rebuild.
#include <gtest/gtest.h>

#include "lofting/lofting_fixture.h"
#include "platform/render/builtin_mesh.h"
#include "platform/render/mesh_file.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"

namespace tarmac {
namespace {

using test::Near;
using test::Road;
using test::RuntimeValue;

// The log line that holds `part`, or "" when none does.
std::string LoggedLine(const Engine& engine, const std::string& part) {
  for (const LogLine& line : engine.log.Lines())
    if (line.text.find(part) != std::string::npos) return line.text;
  return "";
}

const std::vector<Vector3> kBend = {{0, 0, 0}, {0, 0, 10}, {8, 0, 18}, {18, 0, 18}};

TEST(MeshRebuild, TwoChangesInOneFrameRebuildOnce) {
  Engine engine;
  Road road(engine, kBend, test::Strip(2), 6);
  engine.Step(0.02);
  engine.Step(0.02);
  const Mesh& mesh = road.result();
  // What one rebuild does to the mesh's version counter.
  unsigned before = mesh.version();
  road.spline->InvalidateMesh();
  engine.Step(0.02);
  const unsigned perRebuild = mesh.version() - before;
  ASSERT_GT(perRebuild, 0u);

  before = mesh.version();
  road.spline->Nodes[1]->transform().SetPosition({0, 1, 10});
  road.spline->InvalidateMesh();
  road.spline->Nodes[2]->transform().SetPosition({8, 2, 18});
  road.spline->InvalidateMesh();
  EXPECT_EQ(mesh.version(), before);  // nothing until the frame
  engine.Step(0.02);
  EXPECT_EQ(mesh.version() - before, perRebuild);
  EXPECT_GT(mesh.bounds().max().y, 1.5f);
  engine.Step(0.02);
  EXPECT_EQ(mesh.version() - before, perRebuild);
}

TEST(MeshRebuild, DisplayAndCollisionHoldTheSameMesh) {
  Engine engine;
  Physics& physics = Physics::Of(engine);
  Road road(engine, {{0, 0, 0}, {0, 0, 20}}, test::Strip(4, 1, 6), 4);
  engine.Step(0.02);
  const std::shared_ptr<Mesh> mesh = road.group().ResultMesh;
  ASSERT_TRUE(mesh);
  EXPECT_EQ(road.filter->mesh, mesh);
  EXPECT_EQ(road.collider->sharedMesh, mesh);
  EXPECT_EQ(mesh->hideFlags, 52);
  EXPECT_EQ(road.collider->mesh().vertices, mesh->vertices());
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({1, 10, 12}, Vector3::down(), hit, 100));
  EXPECT_EQ(hit.collider, road.collider);
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);

  // Lifted by 2: the collider follows the rebuilt mesh.
  road.spline->transform().SetPosition({0, 2, 0});
  road.spline->Nodes[1]->transform().SetPosition({0, 2, 20});
  road.spline->InvalidateMesh();
  engine.Step(0.02);
  engine.Step(0.02);
  EXPECT_EQ(road.collider->sharedMesh, road.filter->mesh);
  ASSERT_TRUE(physics.Raycast({1, 10, 12}, Vector3::down(), hit, 100));
  EXPECT_NEAR(hit.point.y, 2, 1e-3f);
}

TEST(MeshRebuild, TheSeamsAreWeldedIntoOneSurface) {
  Engine engine;
  Road road(engine, kBend, test::Strip(3), 8, false);
  road.Rebuild();
  const std::vector<Vector3>& v = road.result().vertices();
  ASSERT_EQ(v.size(), 8u * 8u);
  // Copy j's last cross-section (vertices 6, 7) and copy j + 1's first (0, 1) are one place.
  for (std::size_t j = 0; j + 1 < 8; ++j) {
    EXPECT_EQ(v[8 * j + 6], v[8 * (j + 1)]) << j;
    EXPECT_EQ(v[8 * j + 7], v[8 * (j + 1) + 1]) << j;
  }
  // The triangles of copy j name its own vertices.
  const std::vector<int>& t = road.result().triangles();
  ASSERT_EQ(t.size(), 8u * 18u);
  EXPECT_EQ(t[18], 8);
  EXPECT_EQ(*std::max_element(t.begin(), t.end()), 63);
}

TEST(MeshRebuild, FlatNormalsWhenAsked) {
  Engine engine;
  Road road(engine, {{0, 0, 0}, {10, 0, 0}}, test::Strip(2), 2);
  road.group().ProcessOriginNormals = false;
  road.Rebuild();
  EXPECT_EQ(road.result().normals()[0], Vector3());
  road.group().RecalculateNormals = true;
  road.Rebuild();
  for (const Vector3& n : road.result().normals()) EXPECT_TRUE(Near(n, {0, 1, 0})) << n.x;
}

TEST(MeshRebuild, RebuildingAGroupThatCannotBeBuilt) {
  Engine engine;
  Road road(engine, kBend, test::Strip(1));
  road.Rebuild();
  LoftingGroup& group = road.group();
  auto copies = group.ResultSegments;
  group.SegmentMesh = nullptr;
  try {
    road.spline->RebuildMesh(group);
    ADD_FAILURE() << "rebuilt a group without a segment mesh";
  } catch (const InvalidArgumentError& e) {
    EXPECT_STREQ(e.what(), "SegmentMesh and MeshFilter can't be null");
  }
  EXPECT_EQ(group.ResultSegments, copies);

  // Without the repair step that chooses a result mesh the copies are built, then it fails.
  group.SegmentMesh = test::Strip(1);
  group.ResultMesh = nullptr;
  EXPECT_THROW(road.spline->RebuildMesh(group), MissingReferenceError);
  EXPECT_TRUE(group.ResultSegments[0]->vertices);
}

// The built-in meshes and imported ones carry tangents, so a group that carries them over (the
// default) lofts them as they are.
TEST(MeshRebuild, BuiltInAndImportedSegmentsLoftWithTheirTangents) {
  std::string error;
  auto imported = ParseObjMesh("v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                               "f 1/1 2/2 3/3 4/4\n",
                               "tile.obj", &error);
  ASSERT_NE(imported, nullptr) << error;
  for (const auto& [name, segment] : {std::pair{"@cube", BuiltinMesh("@cube")}, std::pair{"tile.obj", imported}}) {
    SCOPED_TRACE(name);
    Engine engine;
    Road road(engine, kBend, segment, 3);
    ASSERT_TRUE(road.group().ProcessOriginTangents);
    engine.Step(0.02);
    for (const LogLine& line : engine.log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    EXPECT_GT(road.result().vertexCount(), segment->vertexCount()) << "three copies";
    EXPECT_EQ(road.result().tangents().size(), road.result().vertices().size());
  }
}

// The segment loses its tangents while they are to be carried over: the rebuild stops at the
// first copy made from it, logged once, and is not retried until the next change.
TEST(MeshRebuild, ASegmentWithoutTangentsEndsTheRebuild) {
  Engine engine;
  Road road(engine, kBend, test::Strip(2), 3);
  engine.Step(0.02);
  const std::vector<Vector3> before = road.result().vertices();
  ASSERT_EQ(before.size(), 18u);

  auto bare = test::Strip(2);
  bare->SetTangents({});
  road.group().SegmentMesh = bare;
  road.group().StartPiece = test::Strip(2);  // the first copy can still be made
  road.spline->Nodes[1]->transform().SetPosition({0, 3, 10});
  road.spline->InvalidateMesh();
  engine.Step(0.02);
  EXPECT_EQ(
      LoggedLine(engine, "copy 1"),
      "ArgumentOutOfRangeError in SplineFormer.Update on 'Road': copy 1 of lofting group 0 of 'Road': vertex 0 has "
      "no tangent in its source mesh, which has 0 tangents; turn ProcessOriginTangents off or give the mesh one per "
      "vertex");
  EXPECT_EQ(road.result().vertices(), before);
  EXPECT_FALSE(RuntimeValue<bool>(*road.spline, "_needRebuildMesh"));
  EXPECT_TRUE(road.copy(0).vertices);
  EXPECT_FALSE(road.copy(1).vertices);
  const std::size_t lines = engine.log.Lines().size();
  engine.Step(0.02);
  EXPECT_EQ(engine.log.Lines().size(), lines);

  // Turning the channel off lets it build.
  road.group().ProcessOriginTangents = false;
  road.spline->InvalidateMesh();
  engine.Step(0.02);
  EXPECT_NE(road.result().vertices(), before);
}

// While the scene is edited, a new spline rebuilds every spline in it.
TEST(MeshRebuild, ANewSplineWhileEditingRebuildsThemAll) {
  Engine engine;
  engine.SetPlaying(false);
  Road first(engine, kBend, test::Strip(1), 2, false, "First");
  const unsigned before = first.result().version();
  Road second(engine, {{0, 0, 0}, {5, 0, 0}}, test::Strip(1), 1, false, "Second");
  EXPECT_GT(first.result().version(), before);
  EXPECT_EQ(second.result().vertexCount(), 4);
  EXPECT_FALSE(RuntimeValue<bool>(*first.spline, "_needRebuildMesh"));
}

TEST(MeshRebuild, EnablingAsksForARebuild) {
  Engine engine;
  Road road(engine, kBend, test::Strip(1));
  engine.Step(0.02);
  ASSERT_FALSE(RuntimeValue<bool>(*road.spline, "_needRebuildMesh"));
  road.spline->SetEnabled(false);
  road.spline->SetEnabled(true);
  EXPECT_TRUE(RuntimeValue<bool>(*road.spline, "_needRebuildMesh"));
}

}  // namespace
}  // namespace tarmac
