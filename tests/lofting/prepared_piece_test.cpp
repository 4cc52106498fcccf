// The pieces a lofting group keeps prepared between rebuilds: whatever a level designer changes
// that the preparation reads (the mesh itself, its vertices, normals or bounds, the spline's
// scale or loft axis, a piece added) is seen by the next rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "lofting/lofting_fixture.h"
#include "support/per_vertex_deformation.h"

namespace tarmac {
namespace {

using test::Road;

struct EditCase {
  const char* name;
  std::function<void(Road&)> edit;
  // Rebuilds through the repair step (which reads the working copies again), or only the group.
  bool repair = true;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// `sections` + 1 cross-sections of nine vertices along +z, a shallow arch across: each section
// is bent as a block of eight and one of four, with normals leaning each their own way.
std::shared_ptr<Mesh> Grid(int sections, float length, float width) {
  std::vector<Vector3> vertices, normals;
  std::vector<Vector4> tangents;
  std::vector<int> triangles;
  for (int s = 0; s <= sections; ++s)
    for (int x = 0; x < 9; ++x) {
      const float px = width * (static_cast<float>(x) / 8 - 0.5f);
      vertices.push_back({px, 0.2f * std::cos(px), length * static_cast<float>(s) / static_cast<float>(sections)});
      normals.push_back(Vector3::Normalize({0.1f * px, 1, 0.05f * static_cast<float>(s)}));
      tangents.push_back({1, 0, 0, 1});
    }
  for (int k = 0; k + 10 < static_cast<int>(vertices.size()); ++k) triangles.insert(triangles.end(), {k, k + 9, k + 1});
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetTangents(std::move(tangents));
  mesh->SetUV(std::vector<Vector2>(mesh->vertices().size()));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

std::vector<Vector3> Moved(std::vector<Vector3> v) {
  for (std::size_t k = 0; k < v.size(); ++k) v[k] += Vector3{0.3f * static_cast<float>(k % 3), 0.2f, 0.1f};
  return v;
}

class EditedPiece : public ::testing::TestWithParam<EditCase> {};

// A curved road of unwelded copies, rebuilt, edited, rebuilt again: every copy is the
// per-vertex bend of the pieces as they are now, and differs from what it was before.
TEST_P(EditedPiece, TheNextRebuildBendsThePieceAsItIsNow) {
  Engine engine;
  Road road(engine, {{0, 0, 0}, {5, 1, 10}, {12, 0, 18}}, Grid(4, 2, 3), 4);
  LoftingGroup& g = road.group();
  g.Weld = g.SmoothNormals = false;
  road.Rebuild();
  const int count = g.ActiveSegmentsNumber;
  ASSERT_GE(count, 2);
  std::vector<std::vector<Vector3>> before, beforeNormals;
  for (int j = 0; j < count; ++j) {
    before.push_back(*road.copy(j).vertices);
    beforeNormals.push_back(*road.copy(j).normals);
  }

  GetParam().edit(road);
  if (GetParam().repair) {
    road.Rebuild();
  } else {
    road.spline->RebuildMesh(g);
  }

  bool changed = false;
  bool flip = false;
  const float copyLength = g.IntervalLength() / static_cast<float>(count);
  for (int j = 0; j < count; ++j) {
    const std::vector<Vector3> vertices = *road.copy(j).vertices, normals = *road.copy(j).normals;
    changed = changed || vertices != before[static_cast<std::size_t>(j)] ||
              normals != beforeNormals[static_cast<std::size_t>(j)];
    test::DeformCopyPerVertex(*road.spline, g, j, copyLength, flip);
    const ManagedMesh& reference = road.copy(j);
    ASSERT_EQ(vertices.size(), reference.vertices->size()) << "copy " << j;
    for (std::size_t k = 0; k < vertices.size(); ++k) {
      const Vector3 a = vertices[k], b = (*reference.vertices)[k];
      const Vector3 n = normals[k], m = (*reference.normals)[k];
      for (int c = 0; c < 3; ++c) {
        ASSERT_NEAR(a[c], b[c], 1e-4f * std::max(1.0f, std::fabs(b[c]))) << "vertex " << k << " of copy " << j;
        ASSERT_NEAR(n[c], m[c], 1e-5f) << "normal " << k << " of copy " << j;
      }
    }
  }
  EXPECT_TRUE(changed) << "the edit should move the copies";
}

INSTANTIATE_TEST_SUITE_P(
    PreparedPieces, EditedPiece,
    ::testing::Values(
        EditCase{"VerticesSetAnew",
                 [](Road& r) { r.group().SegmentMesh->SetVertices(Moved(r.group().SegmentMesh->vertices())); }},
        EditCase{"WorkingCopyEditedInPlace",
                 [](Road& r) { *r.group().mSegmentMesh->vertices = Moved(*r.group().mSegmentMesh->vertices); }, false},
        EditCase{"NormalsSetAnew",
                 [](Road& r) {
                   std::vector<Vector3> n = r.group().SegmentMesh->normals();
                   for (Vector3& v : n) v = Vector3::Normalize({0.5f, 1, -0.25f});
                   r.group().SegmentMesh->SetNormals(std::move(n));
                 }},
        EditCase{"BoundsSetAlone",
                 [](Road& r) {
                   Bounds b = r.group().SegmentMesh->bounds();
                   b.extents.z *= 2;
                   r.group().SegmentMesh->SetBounds(b);
                 }},
        EditCase{"MeshSwapped", [](Road& r) { r.group().SegmentMesh = Grid(3, 1.5f, 5); }},
        EditCase{"StartPieceAdded", [](Road& r) { r.group().StartPiece = Grid(2, 1, 6); }},
        EditCase{"SegmentScaleChanged", [](Road& r) { r.spline->SegmentScale = {1.5f, 2, 1.25f}; }},
        EditCase{"LoftDirectionTilted",
                 [](Road& r) { r.spline->LoftDirection = Vector3::Normalize({0.2f, 0.1f, 1}); }}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarmac
