#pragma once
// What a ray cast found: the nearest surface along the ray within its length.
#include "platform/math/vector3.h"

namespace tarmac {

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
  Vector3 point;       // where the ray met the surface, in world space
  Vector3 normal;      // unit surface normal there, facing the ray's origin
  float distance = 0;  // from the ray's origin to `point`
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider moves with; nullptr for a static one
  GameObject* gameObject = nullptr;  // the collider's object
};

}  // namespace tarmac
