#include "lofting/managed_mesh.h"

#include <string>

#include "platform/core/errors.h"
#include "platform/core/object.h"
#include "platform/render/mesh.h"

namespace tarmac {

namespace {

template <class T>
ManagedMesh::Array<T> CopyOf(const std::vector<T>& source) {
  return std::make_shared<std::vector<T>>(source);
}

template <class T>
const std::vector<T>& Required(const ManagedMesh::Array<T>& array, std::size_t segment, const char* what) {
  if (!array) throw MissingReferenceError("segment " + std::to_string(segment) + " to combine has no " + what);
  return *array;
}

}  // namespace

ManagedMesh::ManagedMesh(const std::shared_ptr<Mesh>& mesh) {
  if (!IsSet(mesh)) {
    Clear();
    return;
  }
  vertexCount = mesh->vertexCount();
  vertices = CopyOf(mesh->vertices());
  triangles = CopyOf(mesh->triangles());
  uv = CopyOf(mesh->uv());
  normals = CopyOf(mesh->normals());
  tangents = CopyOf(mesh->tangents());
  bounds = mesh->bounds();
}

void ManagedMesh::Clear() {
  vertexCount = 0;
  vertices.reset();
  triangles.reset();
  uv.reset();
  normals.reset();
  tangents.reset();
}

void ManagedMesh::RecalculateNormals() {
  if (!triangles) throw MissingReferenceError("RecalculateNormals needs the triangles, which are not set");
  if (!vertices) throw MissingReferenceError("RecalculateNormals needs the vertices, which are not set");
  if (!normals) throw MissingReferenceError("RecalculateNormals needs a normal array to write, which is not set");
  const std::vector<int>& tris = *triangles;
  const std::vector<Vector3>& points = *vertices;
  std::vector<Vector3>& out = *normals;
  const long long pointCount = static_cast<long long>(points.size());
  const long long normalCount = static_cast<long long>(out.size());
  for (std::size_t a = 0; a < tris.size(); a += 3) {
    int corner[3];
    for (int c = 0; c < 3; ++c) {
      CheckIndex(static_cast<long long>(a) + c, static_cast<long long>(tris.size()), "triangle list");
      corner[c] = tris[a + c];
      CheckIndex(corner[c], pointCount, "vertex");
    }
    Vector3 p0 = points[corner[0]], p1 = points[corner[1]], p2 = points[corner[2]];
    Vector3 n = Vector3::Normalize(Vector3::Cross(p2 - p1, p0 - p1));
    for (int c = 0; c < 3; ++c) {
      CheckIndex(corner[c], normalCount, "normal");
      out[corner[c]] = n;
    }
  }
}

ManagedMesh ManagedMesh::Combine(const std::vector<std::shared_ptr<ManagedMesh>>& segments) {
  ManagedMesh result;
  std::size_t vertexTotal = 0, triangleTotal = 0, uvTotal = 0, normalTotal = 0, tangentTotal = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (!segments[i]) throw MissingReferenceError("segment " + std::to_string(i) + " to combine is not set");
    const ManagedMesh& s = *segments[i];
    vertexTotal += Required(s.vertices, i, "vertices").size();
    triangleTotal += Required(s.triangles, i, "triangles").size();
    uvTotal += Required(s.uv, i, "texture coordinates").size();
    normalTotal += Required(s.normals, i, "normals").size();
    tangentTotal += Required(s.tangents, i, "tangents").size();
  }
  auto outVertices = std::make_shared<std::vector<Vector3>>();
  auto outTriangles = std::make_shared<std::vector<int>>();
  auto outUv = std::make_shared<std::vector<Vector2>>();
  auto outNormals = std::make_shared<std::vector<Vector3>>();
  auto outTangents = std::make_shared<std::vector<Vector4>>();
  outVertices->reserve(vertexTotal);
  outTriangles->reserve(triangleTotal);
  outUv->reserve(uvTotal);
  outNormals->reserve(normalTotal);
  outTangents->reserve(tangentTotal);
  // Each array runs on at its own offset; only the triangle indices are moved, by the vertex
  // offset, so that they keep naming their own segment's vertices.
  for (const auto& segment : segments) {
    const int vertexOffset = static_cast<int>(outVertices->size());
    outVertices->insert(outVertices->end(), segment->vertices->begin(), segment->vertices->end());
    const std::size_t from = outTriangles->size();
    outTriangles->insert(outTriangles->end(), segment->triangles->begin(), segment->triangles->end());
    // In fixed blocks, which the compiler adds several at a time.
    int* indices = outTriangles->data();
    constexpr std::size_t kBlock = 16;
    std::size_t i = from;
    const std::size_t end = outTriangles->size();
    for (; i + kBlock <= end; i += kBlock)
      for (std::size_t l = 0; l < kBlock; ++l) indices[i + l] += vertexOffset;
    for (; i < end; ++i) indices[i] += vertexOffset;
    outUv->insert(outUv->end(), segment->uv->begin(), segment->uv->end());
    outNormals->insert(outNormals->end(), segment->normals->begin(), segment->normals->end());
    outTangents->insert(outTangents->end(), segment->tangents->begin(), segment->tangents->end());
  }
  result.vertices = std::move(outVertices);
  result.triangles = std::move(outTriangles);
  result.uv = std::move(outUv);
  result.normals = std::move(outNormals);
  result.tangents = std::move(outTangents);
  return result;
}

}  // namespace tarmac
