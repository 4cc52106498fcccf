#pragma once
// Mesh: triangles with per-vertex positions, normals, texture coordinates, tangents and colours,
// shared by MeshFilters. Setters bump `version`, so the renderer uploads a mesh again only after
// it changed; MarkDynamic tells it the mesh is rewritten often.
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/reflection.h"

namespace tarmac {

class Mesh : public Asset {
 public:
  std::string name;
  int hideFlags = 0;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Vector4>& tangents() const { return tangents_; }
  const std::vector<Color>& colors() const { return colors_; }
  // Three vertex indices per triangle, clockwise seen from the front.
  const std::vector<int>& triangles() const { return triangles_; }
  const Bounds& bounds() const { return bounds_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  // Setting the vertices recomputes the bounds; the other arrays must match their count to be
  // drawn (a shorter normal, uv or colour array is ignored, as if absent).
  void SetVertices(std::vector<Vector3> v);
  void SetNormals(std::vector<Vector3> n);
  void SetUV(std::vector<Vector2> uv);
  void SetTangents(std::vector<Vector4> t);
  void SetColors(std::vector<Color> c);
  // Throws InvalidArgumentError for a count not a multiple of three or an index out of range.
  void SetTriangles(std::vector<int> t);
  void SetBounds(const Bounds& b) { bounds_ = b; }
  void Clear();

  // The arrays a caller refills in full and sets again (a rebuilt road), so that their storage
  // serves every rebuild instead of being freed and allocated anew each time.
  struct Arrays {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<Vector4> tangents;
    std::vector<int> triangles;
  };
  // Clear, handing the arrays over as they were (sizes and contents kept) instead of dropping them.
  Arrays TakeArrays();
  // The arrays TakeArrays handed over, refilled, set as the five setters would set them, in one
  // version step. `trianglesAsTaken` says the caller left the triangles as they were handed
  // over: with as many vertices as then they were already checked, and are not checked again.
  void RefillArrays(Arrays arrays, bool trianglesAsTaken);

  // The bounds RecalculateBounds gives, worked out while the vertices are written: a caller
  // that fills the vertex array piece by piece takes each piece while it is still in cache.
  class BoundsScan {
   public:
    BoundsScan();
    // Takes the array's vertices up to `count` (those before were taken already); the last few
    // may be left for Result.
    void Take(const Vector3* vertices, std::size_t count);
    // The bounds of the whole array, of `count` vertices, all but those left taken.
    Bounds Result(const Vector3* vertices, std::size_t count) const;

   private:
    static constexpr std::size_t kLanes = 12;  // four vertices' floats
    float lo_[kLanes], hi_[kLanes];
    std::size_t taken_ = 0;  // floats taken
  };
  // RefillArrays with the bounds scanned over the refilled vertices, which are not read again.
  void RefillArrays(Arrays arrays, bool trianglesAsTaken, const BoundsScan& bounds);

  void RecalculateBounds();
  // Smooth normals: each vertex gets the area-weighted average of its triangles' normals.
  void RecalculateNormals();
  // Tangents from the normals and texture coordinates, as a model importer makes them: per
  // vertex the area-weighted direction of increasing u across its triangles, made square to the
  // normal, with w = -1 where the texture is mirrored. Without texture coordinates (or where
  // they give no direction) any direction square to the normal is taken. Needs the normals.
  void RecalculateTangents();

  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }
  unsigned version() const { return version_; }
  // For code that wrote the arrays through reflection: the next draw uploads them again.
  void MarkChanged() { ++version_; }

  static void Describe(TypeInfo<Mesh>& t);

 private:
  // What SetTriangles throws for `t` against the vertices there are now, if anything.
  void CheckTriangles(const std::vector<int>& t) const;

  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Vector4> tangents_;
  std::vector<Color> colors_;
  std::vector<int> triangles_;
  Bounds bounds_;
  bool dynamic_ = false;
  unsigned version_ = 1;
  std::size_t takenVertexCount_ = 0;  // the vertex count TakeArrays last handed over
};

}  // namespace tarmac
