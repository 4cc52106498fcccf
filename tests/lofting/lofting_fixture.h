#pragma once
// Roads built the way a scene holds them: a spline with its nodes, one lofting group with a
// segment mesh, and a display and a collision component on the spline's object to receive the
// result. Segment meshes are small strips whose vertices are easy to follow onto the curve.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/math/math_expect.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_filter.h"
#include "spline/spline_fixture.h"
#include "spline/spline_former.h"

namespace tarmac::test {

// A flat strip along +z from z = 0 to `length`, `width` wide and centred on x = 0, in
// `sections` + 1 cross-sections of two vertices (left, right). Normals up, tangents along +x
// with w = 1, texture coordinates along the strip.
inline std::shared_ptr<Mesh> Strip(int sections, float length = 1, float width = 2) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "strip";
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv;
  std::vector<Vector4> tangents;
  std::vector<int> triangles;
  for (int s = 0; s <= sections; ++s) {
    const float z = length * static_cast<float>(s) / static_cast<float>(sections);
    for (float x : {-width / 2, width / 2}) {
      vertices.push_back({x, 0, z});
      normals.push_back(Vector3::up());
      tangents.push_back({1, 0, 0, 1});
      uv.push_back({x > 0 ? 1.0f : 0.0f, z});
    }
    if (s > 0) {
      const int b = 2 * (s - 1);
      triangles.insert(triangles.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
    }
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetUV(std::move(uv));
  mesh->SetTangents(std::move(tangents));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

// A mesh of `count` vertices along z (for the copy-count caps), with normals and tangents.
inline std::shared_ptr<Mesh> PointCloud(int count) {
  auto mesh = std::make_shared<Mesh>();
  std::vector<Vector3> vertices(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) vertices[static_cast<std::size_t>(i)] = {0, 0, static_cast<float>(i) / count};
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::vector<Vector3>(static_cast<std::size_t>(count), Vector3::up()));
  mesh->SetTangents(std::vector<Vector4>(static_cast<std::size_t>(count), Vector4{1, 0, 0, 1}));
  mesh->SetTriangles({0, 1, 2});
  return mesh;
}

// A spline whose first group lofts `segment` into a MeshFilter and a MeshCollider on the
// spline's own object. The first rebuild has not run yet when it returns unless `settle`.
struct Road {
  Road(Engine& engine, const std::vector<Vector3>& nodes, std::shared_ptr<Mesh> segment, int segments = 1,
       bool loop = false, const std::string& name = "Road") {
    engine.BeginBatch();
    spline = MakeSpline(engine, nodes, loop, name);
    filter = spline->gameObject().AddComponent<MeshFilter>();
    collider = spline->gameObject().AddComponent<MeshCollider>();
    spline->SegmentsNumber = segments;
    LoftingGroup& g = spline->FirstGroup();
    g.SegmentMesh = std::move(segment);
    g.MeshFilter = filter;
    g.MeshCollider = collider;
    engine.EndBatch();
  }
  SplineFormer::LoftingGroup& group() { return spline->FirstGroup(); }
  // Rebuilds now, the way the per-frame step does.
  void Rebuild() {
    spline->InvalidateMesh();
    spline->TryToRebuildMesh();
  }
  const Mesh& result() { return *group().ResultMesh; }
  const ManagedMesh& copy(int j) { return *group().ResultSegments.at(static_cast<std::size_t>(j)); }

  SplineFormer* spline;
  MeshFilter* filter;
  MeshCollider* collider;
};

}  // namespace tarmac::test
