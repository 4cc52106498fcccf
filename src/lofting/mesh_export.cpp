/*
 * Checks a mesh once for both formats and hands it to the matching writer. The writers count on
 * these checks, so they have to run before either is called.
 */
#include "lofting/mesh_export.h"

#include <cmath>
#include <string>

#include "lofting/mesh_export_formats.h"
#include "platform/render/mesh.h"

namespace tarmac {

// An unknown name leaves `format` as it was. The match is exact, so "OBJ" is refused.
bool ParseMeshFileFormat(std::string_view name, MeshFileFormat& format) {
  if (name == "obj") {
    format = MeshFileFormat::Obj;
    return true;
  }
  if (name == "gltf") {
    format = MeshFileFormat::Gltf;
    return true;
  }
  return false;
}

const char* ExtensionOf(MeshFileFormat format) { return format == MeshFileFormat::Obj ? ".obj" : ".gltf"; }

bool WriteMeshFile(const Mesh& mesh, const std::string& path, MeshFileFormat format, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Tested before any file is opened, so a refused mesh leaves an existing file at `path`
  // untouched.
  if (mesh.triangles().empty()) return fail("mesh '" + mesh.name + "' has no triangles to write");
  const std::vector<Vector3>& vertices = mesh.vertices();
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vector3 v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      return fail("vertex " + std::to_string(i) + " of mesh '" + mesh.name + "' is not a finite point");
    }
  }
  // The writers need a string to fill even when the caller passed no `error`; fail copies it
  // across only if there is one.
  std::string why;
  const bool written = format == MeshFileFormat::Obj ? WriteObjFile(mesh, path, why) : WriteGltfFile(mesh, path, why);
  return written || fail(why);
}

}  // namespace tarmac
