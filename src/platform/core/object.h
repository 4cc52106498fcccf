#pragma once
// Base of everything a Ref can name: game objects, components and assets. Objects are owned by
// shared pointers (the engine owns game objects, a game object its components); a Ref only
// watches, so a destroyed object reads as unset everywhere at once.
#include <cstdint>
#include <memory>

namespace tarmac {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // True once the object has been removed from its scene (or, for an asset, destroyed).
  bool IsDestroyed() const { return destroyed_; }
  std::uint64_t InstanceId() const { return id_; }

 protected:
  void MarkDestroyed() { destroyed_ = true; }

 private:
  friend class Engine;
  std::uint64_t id_;
  bool destroyed_ = false;
};

// The "is it set" rule for owning pointers to objects (meshes, clips, templates).
template <class T>
bool IsSet(const std::shared_ptr<T>& p) {
  return p && !p->IsDestroyed();
}

}  // namespace tarmac
