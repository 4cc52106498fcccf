#pragma once
// ContactTracker: finds the pairs of physics objects that started touching in a step, from the
// contact manifolds Bullet keeps, by comparing with the pairs that touched in the step before.
// Pairs are keyed by the world's entries, which outlive rebuilt Bullet objects. Internal.
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"

namespace tarmac {

struct PhysicsWorld;

// One new touching pair, as both of its objects are told about it.
struct ContactEvent {
  Ref<GameObject> a;
  Ref<GameObject> b;
  bool trigger = false;
  Vector3 point;
  Vector3 normalOnA;  // from b towards a
  Vector3 velocityA;  // of each side's body at the point; zero for a static side
  Vector3 velocityB;
};

class ContactTracker {
 public:
  void Scan(PhysicsWorld& world, std::vector<ContactEvent>& out);
  // An entry left the world: its pairs go, so a later object at the same address starts fresh.
  void Forget(const void* entry);

 private:
  struct PairHash {
    std::size_t operator()(const std::pair<const void*, const void*>& p) const {
      auto a = reinterpret_cast<std::uintptr_t>(p.first);
      auto b = reinterpret_cast<std::uintptr_t>(p.second);
      return a * 31u ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
  };
  using PairSet = std::unordered_set<std::pair<const void*, const void*>, PairHash>;
  PairSet touching_;
  PairSet scratch_;
};

}  // namespace tarmac
