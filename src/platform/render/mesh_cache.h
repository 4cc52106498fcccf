#pragma once
// MeshCache: the GPU copies of meshes, keyed by the mesh, uploaded when first drawn and again
// whenever the mesh's version changed. Dynamic meshes keep their buffers and are rewritten in
// place while they fit. Entries of meshes that no longer exist are freed by Collect.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/mesh.h"

namespace tarmac {

// What a draw needs of an uploaded mesh.
struct GpuMesh {
  unsigned vertexArray = 0;
  unsigned vertexBuffer = 0;
  unsigned indexBuffer = 0;
  int indexCount = 0;
  long vertexBytes = 0;  // capacity of the buffers
  long indexBytes = 0;
  unsigned version = 0;
  std::weak_ptr<Object> owner;
};

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // The mesh's GPU copy, uploading it first when needed; nullptr for a mesh with nothing to draw.
  const GpuMesh* Get(const Mesh& mesh);
  // Frees the copies of meshes that have been destroyed or released.
  void Collect();
  void Clear();
  std::size_t size() const { return entries_.size(); }
  // Uploads done since the cache was made, for checks that a mesh is not sent again needlessly.
  long uploads() const { return uploads_; }

 private:
  void Upload(const Mesh& mesh, GpuMesh& gpu);
  std::unordered_map<std::uint64_t, GpuMesh> entries_;
  std::vector<unsigned char> scratch_;
  long uploads_ = 0;
};

// Attribute slots shared by the mesh layout and the world shader.
inline constexpr unsigned kAttribPosition = 0;
inline constexpr unsigned kAttribNormal = 1;
inline constexpr unsigned kAttribUV = 2;
inline constexpr unsigned kAttribColor = 3;
// Per-instance slots of the world shader: the model-view matrix's four columns, the normal
// matrix's three, the material colour.
inline constexpr unsigned kAttribInstanceModelView = 4;
inline constexpr unsigned kAttribInstanceNormalMatrix = 8;
inline constexpr unsigned kAttribInstanceColor = 11;

}  // namespace tarmac
