#pragma once
// A small world for physics tests: an engine with its physics, ways to make boxes, balls and
// ground, and a clock that runs whole fixed steps.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace tarmac::testing {

class PhysicsTest : public ::testing::Test {
 protected:
  Engine engine;
  Physics& physics = Physics::Of(engine);

  // Runs whole frames of one fixed step each.
  void Run(float seconds) {
    int frames = static_cast<int>(seconds / engine.time.fixedDeltaTime + 0.5f);
    for (int i = 0; i < frames; ++i) engine.Step(engine.time.fixedDeltaTime);
  }

  // Whether an error line of the log holds `part`.
  bool Logged(const std::string& part) const {
    for (auto& line : engine.log.Lines())
      if (line.text.find(part) != std::string::npos) return true;
    return false;
  }

  GameObject* Box(const char* name, Vector3 position, Vector3 size, float mass = 0, int layer = 0) {
    GameObject* g = engine.CreateGameObject(name);
    g->layer = layer;
    g->transform().SetPosition(position);
    if (mass > 0) g->AddComponent<Rigidbody>()->mass = mass;
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }

  GameObject* Ball(const char* name, Vector3 position, float radius, float mass = 0, int layer = 0) {
    GameObject* g = engine.CreateGameObject(name);
    g->layer = layer;
    g->transform().SetPosition(position);
    if (mass > 0) g->AddComponent<Rigidbody>()->mass = mass;
    g->AddComponent<SphereCollider>()->radius = radius;
    return g;
  }

  // A flat square of 2 * cells * cells triangles, `size` metres across, centred on the origin.
  static void FlatGrid(MeshCollider& m, int cells, float size, float height = 0) {
    std::vector<Vector3> v;
    std::vector<int> t;
    float step = size / cells;
    for (int z = 0; z <= cells; ++z)
      for (int x = 0; x <= cells; ++x) v.push_back({-size / 2 + x * step, height, -size / 2 + z * step});
    for (int z = 0; z < cells; ++z)
      for (int x = 0; x < cells; ++x) {
        int i = z * (cells + 1) + x;
        t.insert(t.end(), {i, i + cells + 1, i + 1, i + 1, i + cells + 1, i + cells + 2});
      }
    m.SetMesh(std::move(v), std::move(t));
  }
};

}  // namespace tarmac::testing
