#pragma once
// Objects made from code with one of the built-in shapes: the mesh, a renderer and, when asked
// for, a collider of the same shape.
#include <string>

#include "platform/core/engine.h"

namespace tarmac {

enum class PrimitiveType { Sphere, Cube };

// A new object in the active scene (or under `parent`, at its local origin) showing a sphere of
// diameter 1 or a unit cube.
GameObject& CreatePrimitive(Engine& engine, PrimitiveType type, std::string name, Transform* parent = nullptr,
                            bool withCollider = true);

}  // namespace tarmac
