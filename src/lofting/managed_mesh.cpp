/*
 * Takes private copies of engine meshes, writes flat normals into them and joins lists of them
 * into one set of arrays. Combine only wraps CombineInto, which checks every segment first, then
 * totals the sizes, then appends each segment at running offsets. Joining only reads its segments,
 * so they may share arrays with one another, while RecalculateNormals writes in place and is seen
 * by every holder of the same normal array.
 */
#include "lofting/managed_mesh.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/errors.h"
#include "platform/core/object.h"
#include "platform/render/mesh.h"

namespace tarmac {

namespace {

// Allocates a new vector, so later edits to the working copy do not reach the mesh it was read
// from.
template <class T>
ManagedMesh::Array<T> CopyOf(const std::vector<T>& source) {
  return std::make_shared<std::vector<T>>(source);
}

// An unset array throws, while a set but empty one passes; CheckCombinable calls this just for the
// throw and drops the returned reference.
template <class T>
const std::vector<T>& Required(const ManagedMesh::Array<T>& array, std::size_t segment, const char* what) {
  if (!array) throw MissingReferenceError("segment " + std::to_string(segment) + " to combine has no " + what);
  return *array;
}

// Copies `from` into `to` at `at` (the room is there); gives the position after it.
template <class T>
std::size_t Append(const std::vector<T>& from, std::vector<T>& to, std::size_t at) {
  std::copy(from.begin(), from.end(), to.begin() + static_cast<std::ptrdiff_t>(at));
  return at + from.size();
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
  // Signed counts let a negative index be compared as negative; as an unsigned value it would wrap
  // to a huge one.
  const long long pointCount = static_cast<long long>(points.size());
  const long long normalCount = static_cast<long long>(out.size());
  // A list whose length is not a multiple of three fails in the corner check below, after the
  // whole triangles before it were written: with 7 indices, the pass at a = 6 reads entry 6 and
  // then fails on entry 7.
  for (std::size_t a = 0; a < tris.size(); a += 3) {
    int corner[3];
    for (int c = 0; c < 3; ++c) {
      CheckIndex(static_cast<long long>(a) + c, static_cast<long long>(tris.size()), "triangle list");
      corner[c] = tris[a + c];
      CheckIndex(corner[c], pointCount, "vertex");
    }
    Vector3 p0 = points[corner[0]], p1 = points[corner[1]], p2 = points[corner[2]];
    // Both edges leave p1, in the order that makes the normal follow the winding: corners (0,0,0),
    // (1,0,0), (0,1,0) give edges (-1,1,0) and (-1,0,0), whose cross product is (0,0,1).
    Vector3 n = Vector3::Normalize(Vector3::Cross(p2 - p1, p0 - p1));
    for (int c = 0; c < 3; ++c) {
      // The normal array may be shorter than the vertex array, so it has its own check just before
      // each write.
      CheckIndex(corner[c], normalCount, "normal");
      out[corner[c]] = n;
    }
  }
}

void ManagedMesh::CheckCombinable(const std::vector<std::shared_ptr<ManagedMesh>>& segments) {
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (!segments[i]) throw MissingReferenceError("segment " + std::to_string(i) + " to combine is not set");
    const ManagedMesh& s = *segments[i];
    Required(s.vertices, i, "vertices");
    Required(s.triangles, i, "triangles");
    Required(s.uv, i, "texture coordinates");
    Required(s.normals, i, "normals");
    Required(s.tangents, i, "tangents");
  }
}

// An empty list gives five arrays that are set but empty, unlike a cleared mesh, whose arrays are
// unset.
ManagedMesh ManagedMesh::Combine(const std::vector<std::shared_ptr<ManagedMesh>>& segments) {
  Mesh::Arrays arrays;
  CombineInto(segments, arrays);
  ManagedMesh result;
  result.vertices = std::make_shared<std::vector<Vector3>>(std::move(arrays.vertices));
  result.triangles = std::make_shared<std::vector<int>>(std::move(arrays.triangles));
  result.uv = std::make_shared<std::vector<Vector2>>(std::move(arrays.uv));
  result.normals = std::make_shared<std::vector<Vector3>>(std::move(arrays.normals));
  result.tangents = std::make_shared<std::vector<Vector4>>(std::move(arrays.tangents));
  return result;
}

void ManagedMesh::CombineInto(const std::vector<std::shared_ptr<ManagedMesh>>& segments, Mesh::Arrays& out,
                              bool shapeKept, Mesh::BoundsScan* bounds) {
  // The loops below dereference every array without a test and rely on this call having thrown for
  // an unset one.
  CheckCombinable(segments);
  std::size_t vertexTotal = 0, triangleTotal = 0, uvTotal = 0, normalTotal = 0, tangentTotal = 0;
  for (const auto& s : segments) {
    vertexTotal += s->vertices->size();
    triangleTotal += s->triangles->size();
    uvTotal += s->uv->size();
    normalTotal += s->normals->size();
    tangentTotal += s->tangents->size();
  }
  // Every entry is written below, so a size that is already right costs nothing here.
  out.vertices.resize(vertexTotal);
  // Normals and tangents are written even when the shape is kept, since bending changes them along
  // with the positions.
  out.normals.resize(normalTotal);
  out.tangents.resize(tangentTotal);
  if (!shapeKept) {
    out.triangles.resize(triangleTotal);
    out.uv.resize(uvTotal);
  }
  // Each array runs on at its own offset; only the triangle indices are moved, by the vertex
  // offset, so that they keep naming their own segment's vertices.
  std::size_t vertexAt = 0, triangleAt = 0, uvAt = 0, normalAt = 0, tangentAt = 0;
  for (const auto& segment : segments) {
    // Read before Append moves vertexAt on, so it counts just the earlier segments' vertices: with
    // 24 vertices in each segment, the third gets 48 and its index 5 becomes 53.
    const int vertexOffset = static_cast<int>(vertexAt);
    vertexAt = Append(*segment->vertices, out.vertices, vertexAt);
    // The scan gets the start of the whole array and the count filled so far. The resize above has
    // already happened, so that start stays the same from one segment to the next.
    if (bounds) bounds->Take(out.vertices.data(), vertexAt);
    normalAt = Append(*segment->normals, out.normals, normalAt);
    tangentAt = Append(*segment->tangents, out.tangents, tangentAt);
    // With the shape kept, triangleAt and uvAt stay at 0 and nothing reads them.
    if (shapeKept) continue;
    // Copied and raised in one pass, in fixed blocks, which the compiler adds several at a time.
    const int* from = segment->triangles->data();
    int* to = out.triangles.data() + triangleAt;
    const std::size_t count = segment->triangles->size();
    constexpr std::size_t kBlock = 16;
    std::size_t i = 0;
    // Whole blocks only, leaving the rest to the loop after it: 36 indices take two blocks for 0
    // to 31, then four single steps for 32 to 35.
    for (; i + kBlock <= count; i += kBlock) {
      int block[kBlock];  // a local block: no overlap with the source for the compiler to fear
      for (std::size_t l = 0; l < kBlock; ++l) block[l] = from[i + l] + vertexOffset;
      std::memcpy(to + i, block, sizeof block);
    }
    for (; i < count; ++i) to[i] = from[i] + vertexOffset;
    triangleAt += count;
    uvAt = Append(*segment->uv, out.uv, uvAt);
  }
}

}  // namespace tarmac
