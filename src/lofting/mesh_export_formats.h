#pragma once
// The two writers behind WriteMeshFile. They take a mesh that has triangles and finite
// vertices; on failure they say why in `error`.
#include <string>

namespace tarmac {

class Mesh;

bool WriteObjFile(const Mesh& mesh, const std::string& path, std::string& error);
bool WriteGltfFile(const Mesh& mesh, const std::string& path, std::string& error);

}  // namespace tarmac
