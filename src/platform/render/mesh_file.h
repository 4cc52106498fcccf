#pragma once
// Meshes read from Wavefront OBJ files (content/meshes). OBJ files are right-handed with
// counter-clockwise fronts: x is mirrored and each face's corners reversed on reading, so a
// model comes out the same way round in the engine's left-handed, clockwise-front frame.
#include <memory>
#include <string>

#include "platform/render/mesh.h"

namespace tarmac {

// nullptr, with `error` saying what was wrong (when given), for a missing or malformed file.
// Every call gives a mesh of its own; a file read before with the same bytes is not parsed again.
std::shared_ptr<Mesh> LoadMeshFile(const std::string& path, std::string* error);
// Drops the parses LoadMeshFile keeps, so the next load of each file parses it (benchmarks).
void ForgetParsedMeshFiles();
// The same from text already read; `name` is used in messages.
std::shared_ptr<Mesh> ParseObjMesh(const std::string& text, const std::string& name, std::string* error);

}  // namespace tarmac
