#pragma once
// The generated meshes scene files name by "@cube", "@sphere", "@plane", "@quad": a unit cube and
// a sphere of diameter 1 about the origin, a 10 x 10 ground plane facing up, a 1 x 1 quad facing
// -z. Each call returns the one shared instance.
#include <memory>
#include <string_view>

#include "platform/render/mesh.h"

namespace tarmac {

// nullptr for a name that is not built in. The name may be given with or without the '@'.
std::shared_ptr<Mesh> BuiltinMesh(std::string_view name);

}  // namespace tarmac
