/*
 * Keeps one vertex array and two buffers per mesh instance id. Get compares versions and calls
 * Upload when they differ, which packs the mesh's arrays into one buffer and records the layout in
 * the vertex array. Collect drops entries whose mesh is gone, and the destructor frees the rest.
 * The GL calls need the context that made these objects to be current, so the cache must be
 * cleared or destroyed before that context goes.
 */
#include "platform/render/mesh_cache.h"

#include <cstring>

#include "platform/render/gl.h"

namespace tarmac {

namespace {
void Free(GpuMesh& g) {
  if (g.vertexArray) glDeleteVertexArrays(1, &g.vertexArray);
  if (g.vertexBuffer) glDeleteBuffers(1, &g.vertexBuffer);
  if (g.indexBuffer) glDeleteBuffers(1, &g.indexBuffer);
  // Zeroed names make Upload generate new objects if the entry is used again.
  g = {};
}
}  // namespace

MeshCache::~MeshCache() { Clear(); }

void MeshCache::Clear() {
  for (auto& [id, g] : entries_) Free(g);
  entries_.clear();
}

void MeshCache::Collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto owner = it->second.owner.lock();
    // A destroyed mesh can still be held by a shared pointer, so an expired owner is not the only
    // sign.
    if (!owner || owner->IsDestroyed()) {
      Free(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

const GpuMesh* MeshCache::Get(const Mesh& mesh) {
  if (mesh.triangles().empty() || mesh.vertices().empty()) return nullptr;
  // The map does not move its entries when it grows, so a returned pointer holds until Collect or
  // Clear removes that entry.
  auto [it, added] = entries_.try_emplace(mesh.InstanceId());
  GpuMesh& g = it->second;
  if (added || g.version != mesh.version()) Upload(mesh, g);
  return g.indexCount > 0 ? &g : nullptr;
}

void MeshCache::Upload(const Mesh& mesh, GpuMesh& g) {
  ++uploads_;
  // A mesh not held by a shared pointer leaves the owner empty, and the next Collect frees its
  // entry.
  g.owner = std::const_pointer_cast<Object>(mesh.weak_from_this().lock());
  g.version = mesh.version();
  const std::size_t n = mesh.vertices().size();
  const bool normals = mesh.normals().size() == n;
  const bool uv = mesh.uv().size() == n;
  const bool colors = mesh.colors().size() == n;

  // One buffer holding each attribute's array one after another.
  const std::size_t posBytes = n * sizeof(Vector3);
  // An absent array takes no room: four vertices with normals and colours but no uv put normals at
  // 48, colours at 96 and end at 160 bytes.
  const std::size_t normalOffset = posBytes;
  const std::size_t uvOffset = normalOffset + (normals ? n * sizeof(Vector3) : 0);
  const std::size_t colorOffset = uvOffset + (uv ? n * sizeof(Vector2) : 0);
  const std::size_t total = colorOffset + (colors ? n * sizeof(Color) : 0);
  const std::size_t indexBytes = mesh.triangles().size() * sizeof(int);

  if (!g.vertexArray) {
    glGenVertexArrays(1, &g.vertexArray);
    glGenBuffers(1, &g.vertexBuffer);
    glGenBuffers(1, &g.indexBuffer);
  }
  glBindVertexArray(g.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
  const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // A dynamic mesh that still fits is rewritten in place instead of reallocated.
  const bool inPlace = mesh.isDynamic() && static_cast<long>(total) <= g.vertexBytes;
  if (!inPlace) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, usage);
    // Stays at the largest size while rewrites fit, so a mesh that shrinks and grows back needs no
    // new storage.
    g.vertexBytes = static_cast<long>(total);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(posBytes), mesh.vertices().data());
  if (normals)
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(normalOffset), static_cast<GLsizeiptr>(n * sizeof(Vector3)),
                    mesh.normals().data());
  if (uv)
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(uvOffset), static_cast<GLsizeiptr>(n * sizeof(Vector2)),
                    mesh.uv().data());
  if (colors)
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(colorOffset), static_cast<GLsizeiptr>(n * sizeof(Color)),
                    mesh.colors().data());

  auto attrib = [](unsigned slot, bool on, int size, std::size_t offset) {
    if (on) {
      glEnableVertexAttribArray(slot);
      glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(offset));
    } else {
      // The vertex array remembers enabled slots, so one whose array has since gone must be
      // switched off.
      glDisableVertexAttribArray(slot);
    }
  };
  attrib(kAttribPosition, true, 3, 0);
  attrib(kAttribNormal, normals, 3, normalOffset);
  attrib(kAttribUV, uv, 2, uvOffset);
  attrib(kAttribColor, colors, 4, colorOffset);

  // This binding is stored in the bound vertex array, so it has to come before the unbind below.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
  if (mesh.isDynamic() && static_cast<long>(indexBytes) <= g.indexBytes) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), mesh.triangles().data());
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), mesh.triangles().data(), usage);
    g.indexBytes = static_cast<long>(indexBytes);
  }
  g.indexCount = static_cast<int>(mesh.triangles().size());
  // Unbound so that later index buffer bindings cannot alter this mesh's vertex array.
  glBindVertexArray(0);
}

}  // namespace tarmac
