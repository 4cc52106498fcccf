// The lofter's working mesh: reading an engine mesh, clearing, flat normals, combining copies
// and refilling an engine mesh with them.
#include "lofting/managed_mesh.h"

#include <gtest/gtest.h>

#include "lofting/lofting_fixture.h"

namespace tarmac {
namespace {

using test::Near;

// Builds a segment without an engine mesh. Vertex i sits at (i, 0, 0), so a position tells its
// index and the bounds are easy to predict. Indices wrap at the vertex count to stay in range:
// Filled(2, 3) gives 0, 1, 0. A non-zero index count therefore needs at least one vertex.
// vertexCount is not set here; the arrays' own sizes carry the lengths.
std::shared_ptr<ManagedMesh> Filled(int vertices, int triangleIndices) {
  auto m = std::make_shared<ManagedMesh>();
  m->vertices = std::make_shared<std::vector<Vector3>>(static_cast<std::size_t>(vertices));
  for (int i = 0; i < vertices; ++i) (*m->vertices)[static_cast<std::size_t>(i)] = {static_cast<float>(i), 0, 0};
  m->triangles = std::make_shared<std::vector<int>>();
  for (int i = 0; i < triangleIndices; ++i) m->triangles->push_back(i % vertices);
  m->uv = std::make_shared<std::vector<Vector2>>(static_cast<std::size_t>(vertices));
  m->normals = std::make_shared<std::vector<Vector3>>(static_cast<std::size_t>(vertices), Vector3::up());
  m->tangents = std::make_shared<std::vector<Vector4>>(static_cast<std::size_t>(vertices));
  return m;
}

TEST(ManagedMesh, ReadsCopiesOfTheMeshArraysAndItsBounds) {
  auto mesh = test::Strip(2);
  ManagedMesh m(mesh);
  // Strip(2) has three cross-sections of two vertices.
  EXPECT_EQ(m.vertexCount, 6);
  ASSERT_TRUE(m.vertices && m.triangles && m.uv && m.normals && m.tangents);
  EXPECT_EQ(*m.vertices, mesh->vertices());
  EXPECT_EQ(*m.triangles, mesh->triangles());
  EXPECT_EQ(*m.tangents, mesh->tangents());
  EXPECT_EQ(m.bounds, mesh->bounds());
  // Copies: the working mesh can be bent without touching the asset.
  (*m.vertices)[0] = {9, 9, 9};
  EXPECT_EQ(mesh->vertices()[0], (Vector3{-1, 0, 0}));

  // A mesh without tangents gives an empty tangent array; an unset mesh an empty container.
  auto bare = std::make_shared<Mesh>();
  // Only positions are set, so the tangent array read from this mesh must exist but hold nothing,
  // unlike the null arrays an unset mesh leaves.
  bare->SetVertices({{0, 0, 0}});
  ManagedMesh fromBare(bare);
  ASSERT_TRUE(fromBare.tangents);
  EXPECT_TRUE(fromBare.tangents->empty());
  ManagedMesh none{std::shared_ptr<Mesh>()};
  EXPECT_EQ(none.vertexCount, 0);
  EXPECT_FALSE(none.vertices);
}

// Cleared arrays are null pointers, not empty vectors, which is what makes a later combine of a
// cleared segment throw.
TEST(ManagedMesh, ClearUnsetsTheArraysAndKeepsTheBounds) {
  ManagedMesh m(test::Strip(1));
  Bounds before = m.bounds;
  m.Clear();
  EXPECT_EQ(m.vertexCount, 0);
  EXPECT_FALSE(m.vertices || m.triangles || m.uv || m.normals || m.tangents);
  EXPECT_EQ(m.bounds, before);
}

TEST(ManagedMesh, FlatNormalsTakeTheLastTriangleOfASharedVertex) {
  // Two triangles sharing vertices 1 and 2, folded along that edge: the first faces up, the
  // second leans away, and its normal is what the shared vertices keep.
  ManagedMesh m;
  // With corners a, b, c the expected normal is the normalised cross product of c - b and a - b.
  // For 0, 1, 2 that is (1, 0, -1) x (0, 0, -1) = (0, 1, 0); for 1, 3, 2 it is (-1, 1, -1) before
  // normalising.
  m.vertices = std::make_shared<std::vector<Vector3>>(std::vector<Vector3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 1, 1}});
  m.triangles = std::make_shared<std::vector<int>>(std::vector<int>{0, 1, 2, 1, 3, 2});
  // The array is sized beforehand, one slot per vertex, because recalculation writes into it and
  // does not grow it.
  m.normals = std::make_shared<std::vector<Vector3>>(4);
  m.RecalculateNormals();
  const Vector3 first =
      Vector3::Normalize(Vector3::Cross(Vector3{1, 0, 0} - Vector3{0, 0, 1}, Vector3{0, 0, 0} - Vector3{0, 0, 1}));
  const Vector3 second =
      Vector3::Normalize(Vector3::Cross(Vector3{1, 0, 0} - Vector3{1, 1, 1}, Vector3{0, 0, 1} - Vector3{1, 1, 1}));
  EXPECT_TRUE(Near(first, {0, 1, 0}));
  EXPECT_TRUE(Near((*m.normals)[0], first));
  EXPECT_TRUE(Near((*m.normals)[1], second));
  EXPECT_TRUE(Near((*m.normals)[2], second));
  EXPECT_TRUE(Near((*m.normals)[3], second));
  EXPECT_FALSE(Near(first, second));

  // Collinear corners have no face normal.
  m.vertices = std::make_shared<std::vector<Vector3>>(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 5, 5}});
  // The normals from the fold are still in the array, so the zeros below show that a degenerate
  // triangle overwrites old values instead of skipping them.
  m.triangles = std::make_shared<std::vector<int>>(std::vector<int>{0, 1, 2});
  m.RecalculateNormals();
  EXPECT_EQ((*m.normals)[0], Vector3::zero());
  EXPECT_EQ((*m.normals)[2], Vector3::zero());
}

TEST(ManagedMesh, FlatNormalsNeedRoomForEveryIndex) {
  ManagedMesh m;
  m.vertices = std::make_shared<std::vector<Vector3>>(3);
  m.triangles = std::make_shared<std::vector<int>>(std::vector<int>{0, 1, 2});
  // Index 2 needs a third slot, so two normals are out of range; a null array is a different
  // error.
  m.normals = std::make_shared<std::vector<Vector3>>(2);
  EXPECT_THROW(m.RecalculateNormals(), ArgumentOutOfRangeError);
  m.normals.reset();
  EXPECT_THROW(m.RecalculateNormals(), MissingReferenceError);
}

TEST(ManagedMesh, CombineRaisesTheLaterIndicesByTheVerticesBefore) {
  auto a = Filled(24, 36);
  auto b = Filled(36, 54);
  ManagedMesh m = ManagedMesh::Combine({a, b});
  ASSERT_EQ(m.vertices->size(), 60u);
  ASSERT_EQ(m.triangles->size(), 90u);
  EXPECT_EQ(m.uv->size(), 60u);
  EXPECT_EQ(m.normals->size(), 60u);
  EXPECT_EQ(m.tangents->size(), 60u);
  for (std::size_t i = 0; i < 36; ++i) EXPECT_EQ((*m.triangles)[i], (*a->triangles)[i]) << i;
  // The second segment starts after 24 vertices, so its index 0 becomes 24 and still names its own
  // first vertex.
  for (std::size_t i = 0; i < 54; ++i) EXPECT_EQ((*m.triangles)[36 + i], (*b->triangles)[i] + 24) << i;
  EXPECT_EQ((*m.vertices)[24], (*b->vertices)[0]);
  // Combine leaves the count at 0; the length of the result has to be read from its vertices.
  EXPECT_EQ(m.vertexCount, 0);

  // Each array keeps its own offset when a copy's arrays differ in length.
  auto shortUv = Filled(3, 3);
  // One texture coordinate plus three gives four, while the vertices still add up to six: no
  // padding is added to line the arrays up.
  shortUv->uv->resize(1);
  shortUv->uv->front() = {7, 7};
  ManagedMesh uneven = ManagedMesh::Combine({shortUv, Filled(3, 3)});
  EXPECT_EQ(uneven.uv->size(), 4u);
  EXPECT_EQ(uneven.vertices->size(), 6u);
  EXPECT_EQ((*uneven.uv)[0], (Vector2{7, 7}));
}

TEST(ManagedMesh, CombineOfNothingAndOfACleared) {
  // No segments gives allocated, empty arrays, so the result can be used without null checks.
  ManagedMesh empty = ManagedMesh::Combine({});
  ASSERT_TRUE(empty.vertices && empty.triangles && empty.uv && empty.normals && empty.tangents);
  EXPECT_TRUE(empty.vertices->empty());
  EXPECT_TRUE(empty.tangents->empty());

  auto cleared = Filled(3, 3);
  cleared->Clear();
  // One null segment fails the whole combine, even after a valid one.
  EXPECT_THROW(ManagedMesh::Combine({Filled(3, 3), cleared}), MissingReferenceError);
}

TEST(ManagedMesh, CombineSegmentsRefillsTheEngineMesh) {
  auto mesh = test::Strip(3);
  const unsigned before = mesh->version();
  // Strip(3) already has 8 vertices, so the drop from 18 indices to 12, the version and the bounds
  // are what show the refill. The x range 0 to 3 comes from Filled(4, 6).
  SplineFormer::CombineSegments(mesh, {Filled(4, 6), Filled(4, 6)});
  EXPECT_EQ(mesh->vertexCount(), 8);
  EXPECT_EQ(mesh->triangles().size(), 12u);
  EXPECT_EQ(mesh->tangents().size(), 8u);
  EXPECT_GT(mesh->version(), before);
  EXPECT_TRUE(Near(mesh->bounds().max(), {3, 0, 0}));

  // Refilled smaller into the storage it had: only the new contents, the new bounds.
  SplineFormer::CombineSegments(mesh, {Filled(2, 3), Filled(1, 3)});
  // Two vertices then one: the second segment's indices 0, 0, 0 are raised by 2, and its vertex
  // starts again at the origin.
  EXPECT_EQ(mesh->vertices(), (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 0, 2, 2, 2}));
  EXPECT_EQ(mesh->normals().size(), 3u);
  EXPECT_TRUE(Near(mesh->bounds().max(), {1, 0, 0}));
  // A segment it cannot combine leaves the mesh as it was.
  auto cleared = Filled(3, 3);
  cleared->Clear();
  EXPECT_THROW(SplineFormer::CombineSegments(mesh, {Filled(3, 3), cleared}), MissingReferenceError);
  EXPECT_EQ(mesh->vertexCount(), 3);

  // An empty list is valid and empties the mesh, whereas a null target throws even with nothing to
  // combine.
  SplineFormer::CombineSegments(mesh, {});
  EXPECT_EQ(mesh->vertexCount(), 0);
  EXPECT_TRUE(mesh->triangles().empty());
  EXPECT_TRUE(mesh->normals().empty());
  EXPECT_THROW(SplineFormer::CombineSegments(nullptr, {}), MissingReferenceError);
}

}  // namespace
}  // namespace tarmac
