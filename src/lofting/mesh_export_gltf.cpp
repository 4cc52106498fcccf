// glTF 2.0 through the distribution's glTF library: one buffer (embedded in the file) holding
// positions, normals, texture coordinates and indices, one mesh on one node of one scene.
#include <tiny_gltf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "lofting/mesh_export_formats.h"
#include "platform/core/file_output.h"
#include "platform/render/mesh.h"

namespace tarmac {

namespace {

// Appends the bytes of `values` to the buffer and describes them with a view and an accessor.
template <class T>
int AddAccessor(tinygltf::Model& model, const std::vector<T>& values, int componentType, int type, int count,
                int target) {
  // The model must already hold its buffer, since front() on an empty list is undefined.
  tinygltf::Buffer& buffer = model.buffers.front();
  const std::size_t offset = buffer.data.size();
  const std::size_t bytes = values.size() * sizeof(T);
  buffer.data.resize(offset + bytes);
  std::memcpy(buffer.data.data() + offset, values.data(), bytes);
  // Every view starts on a four-byte boundary.
  buffer.data.resize((buffer.data.size() + 3) / 4 * 4);

  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = offset;
  // The length leaves out the padding: three 16-bit indices take 6 bytes, the buffer grows to 8,
  // and the next view starts at offset 8.
  view.byteLength = bytes;
  view.target = target;
  model.bufferViews.push_back(view);

  tinygltf::Accessor accessor;
  // Views and accessors refer to each other by position in the model's lists, so the index is
  // taken right after the push.
  accessor.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
  accessor.componentType = componentType;
  accessor.type = type;
  // Counts elements, not floats: four positions are 12 values but a count of 4.
  accessor.count = static_cast<std::size_t>(count);
  model.accessors.push_back(accessor);
  return static_cast<int>(model.accessors.size()) - 1;
}

}  // namespace

bool WriteGltfFile(const Mesh& mesh, const std::string& path, std::string& error) {
  const std::vector<Vector3>& vertices = mesh.vertices();
  const int count = mesh.vertexCount();
  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "tarmac";
  model.buffers.emplace_back();

  std::vector<float> positions;
  positions.reserve(vertices.size() * 3);
  std::vector<double> lo = {-vertices[0].x, vertices[0].y, vertices[0].z}, hi = lo;
  for (const Vector3& v : vertices) {
    const float p[3] = {-v.x, v.y, v.z};
    for (int d = 0; d < 3; ++d) {
      positions.push_back(p[d]);
      lo[static_cast<std::size_t>(d)] = std::min(lo[static_cast<std::size_t>(d)], static_cast<double>(p[d]));
      hi[static_cast<std::size_t>(d)] = std::max(hi[static_cast<std::size_t>(d)], static_cast<double>(p[d]));
    }
  }
  tinygltf::Primitive primitive;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  const int position = AddAccessor(model, positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count,
                                   TINYGLTF_TARGET_ARRAY_BUFFER);
  model.accessors[static_cast<std::size_t>(position)].minValues = lo;
  model.accessors[static_cast<std::size_t>(position)].maxValues = hi;
  primitive.attributes["POSITION"] = position;

  if (mesh.normals().size() == vertices.size()) {
    std::vector<float> normals;
    normals.reserve(vertices.size() * 3);
    for (const Vector3& n : mesh.normals()) normals.insert(normals.end(), {-n.x, n.y, n.z});
    primitive.attributes["NORMAL"] = AddAccessor(model, normals, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                                                 count, TINYGLTF_TARGET_ARRAY_BUFFER);
  }
  if (mesh.uv().size() == vertices.size()) {
    // glTF counts texture rows from the top of the image.
    std::vector<float> uv;
    uv.reserve(vertices.size() * 2);
    for (const Vector2& t : mesh.uv()) uv.insert(uv.end(), {t.x, 1.0f - t.y});
    primitive.attributes["TEXCOORD_0"] =
        AddAccessor(model, uv, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, count, TINYGLTF_TARGET_ARRAY_BUFFER);
  }

  const std::vector<int>& triangles = mesh.triangles();
  const int indexCount = static_cast<int>(triangles.size() / 3 * 3);
  auto reversed = [&](auto zero) {
    std::vector<decltype(zero)> out;
    out.reserve(static_cast<std::size_t>(indexCount));
    for (int i = 0; i + 2 < indexCount; i += 3) {
      for (int corner : {triangles[static_cast<std::size_t>(i)], triangles[static_cast<std::size_t>(i) + 2],
                         triangles[static_cast<std::size_t>(i) + 1]}) {
        out.push_back(static_cast<decltype(zero)>(corner));
      }
    }
    return out;
  };
  // 16-bit indices while they reach every vertex, as the lofter's cap keeps them.
  primitive.indices = count <= 65535
                          ? AddAccessor(model, reversed(std::uint16_t{}), TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                        TINYGLTF_TYPE_SCALAR, indexCount, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER)
                          : AddAccessor(model, reversed(std::uint32_t{}), TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                                        TINYGLTF_TYPE_SCALAR, indexCount, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);

  tinygltf::Mesh out;
  out.name = mesh.name;
  out.primitives.push_back(primitive);
  model.meshes.push_back(out);
  tinygltf::Node node;
  node.mesh = 0;
  node.name = mesh.name;
  model.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes.push_back(0);
  model.scenes.push_back(scene);
  model.defaultScene = 0;

  // The library's own file writer neither checks its writes nor closes the file with a check, so
  // a full disk would pass for a written file: it writes into memory, and the file is written
  // (and every byte of it checked) through the platform's writer.
  tinygltf::TinyGLTF writer;
  std::ostringstream text;
  if (!writer.WriteGltfSceneToStream(&model, text, true, false)) {
    error = "cannot write " + path + ": the glTF model could not be serialised";
    return false;
  }
  return WriteWholeFile(path, text.str(), &error);
}

}  // namespace tarmac
