#pragma once
// Lists of the components of one type that the engine keeps up to date as components come and go,
// so that a system run every frame visits only what it serves instead of scanning the scene.
//
// Two kinds per type: the live components (a behaviour from its OnEnable to its OnDisable, any
// other component while its object is active in the hierarchy) and every component of the type
// (inactive ones included). Neither holds a destroyed component, nor one of an object whose
// destruction was asked for this frame. Both are in scene order: by the order the objects were
// created, then the order the components were added to each, which is the order
// FindObjectsOfType returns; so a system reads the same components in the same order as a scan
// would, and the lists are the same from run to run.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarmac {

class Component;

class ComponentList {
 public:
  virtual ~ComponentList() = default;
  // Puts `c` in or takes it out, when it is of the list's type; nothing when it already is so.
  virtual void Set(Component& c, bool member) = 0;
};

// Where a component sits in scene order: its object's creation, then its own addition.
struct SceneOrder {
  std::uint64_t object = 0;
  std::uint64_t component = 0;
  bool operator<(const SceneOrder& o) const {
    return object != o.object ? object < o.object : component < o.component;
  }
};

SceneOrder SceneOrderOf(const Component& c);

template <class T>
class TypedComponentList final : public ComponentList {
 public:
  const std::vector<T*>& items() const { return items_; }

  void Set(Component& c, bool member) override {
    auto* t = dynamic_cast<T*>(&c);
    if (!t) return;
    const SceneOrder key = SceneOrderOf(c);
    auto at = std::lower_bound(items_.begin(), items_.end(), key,
                               [](T* item, const SceneOrder& k) { return SceneOrderOf(*item) < k; });
    const bool present = at != items_.end() && *at == t;
    if (member && !present) items_.insert(at, t);
    if (!member && present) items_.erase(at);
  }

 private:
  std::vector<T*> items_;
};

}  // namespace tarmac
