#pragma once
// Writing a mesh into a file other tools read: Wavefront OBJ, or glTF 2.0 as one .gltf file with
// its buffer embedded. Both formats are right-handed with counter-clockwise fronts, so x is
// mirrored and each triangle's corners are reversed on the way out, the inverse of what the
// mesh loader does on the way in. Tangents are not written: OBJ has none, and glTF wants a
// handedness in the fourth component that lofted tangents do not carry.
#include <string>
#include <string_view>

namespace tarmac {

class Mesh;

enum class MeshFileFormat { Obj, Gltf };

// "obj" or "gltf"; false for any other name.
bool ParseMeshFileFormat(std::string_view name, MeshFileFormat& format);
// The file extension with its dot: ".obj" or ".gltf".
const char* ExtensionOf(MeshFileFormat format);

// False, with `error` saying why, for a mesh without triangles, one with a vertex that is not
// a finite point, or a file that cannot be written.
bool WriteMeshFile(const Mesh& mesh, const std::string& path, MeshFileFormat format, std::string* error);

}  // namespace tarmac
