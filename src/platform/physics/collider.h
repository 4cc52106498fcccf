#pragma once
// Collider: the shape an object meets others with. A collider moves with the nearest enabled
// Rigidbody on its object or above it; with none it is static. A trigger reports what enters it
// (OnTriggerEnter) and pushes nothing.
#include <memory>

#include "platform/core/component.h"

namespace tarmac {

class Physics;
class Rigidbody;
struct CollisionMesh;
struct ColliderEntry;

// What a collider is made of, in its object's own axes before the object's scale. The physics
// world builds the shape from it and rebuilds when it differs from what was built.
struct ColliderShape {
  enum class Kind { Box, Sphere, Mesh };
  Kind kind = Kind::Box;
  Vector3 center;
  Vector3 size;                        // box
  float radius = 0;                    // sphere
  const CollisionMesh* mesh = nullptr;  // mesh
  unsigned meshVersion = 0;
  bool isTrigger = false;

  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Behaviour {
 public:
  bool isTrigger = false;

  // The body this collider moves with, or nullptr when it is static (or not in the world).
  Rigidbody* attachedRigidbody() const;

  virtual ColliderShape Shape() const = 0;
  // Whether Shape() would give `s`; the world asks it of every static collider each step, so
  // a collider answers it without making a whole shape where it can.
  virtual bool ShapeIs(const ColliderShape& s) const { return Shape() == s; }

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeInfo<Collider>& t);

 private:
  friend struct PhysicsWorld;
  ColliderEntry* entry_ = nullptr;  // owned by the physics world while enabled
};

}  // namespace tarmac
