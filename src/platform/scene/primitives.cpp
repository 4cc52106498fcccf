/*
 * Assembles a game object in code from a built-in mesh, a renderer and an optional collider, with
 * one sphere test choosing both the mesh and the collider.
 */
#include "platform/scene/primitives.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/builtin_mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace tarmac {

GameObject& CreatePrimitive(Engine& engine, PrimitiveType type, std::string name, Transform* parent,
                            bool withCollider) {
  GameObject* g = engine.CreateGameObject(std::move(name), parent);
  // Any type other than Sphere takes the cube and box branch.
  const bool sphere = type == PrimitiveType::Sphere;
  g->AddComponent<MeshFilter>()->mesh = BuiltinMesh(sphere ? "sphere" : "cube");
  g->AddComponent<MeshRenderer>();
  if (withCollider) {
    if (sphere) g->AddComponent<SphereCollider>();
    else g->AddComponent<BoxCollider>();
  }
  return *g;
}

}  // namespace tarmac
