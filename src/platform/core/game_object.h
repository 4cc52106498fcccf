#pragma once
// GameObject: a named thing in a scene with a Transform and a list of components. Objects are
// created and destroyed through the Engine, which owns them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace tarmac {

class Scene;

class GameObject final : public Object {
 public:
  // Use Engine::CreateGameObject; public only so the engine can make shared instances.
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }

  Transform& transform() const { return *transform_; }
  Engine& engine() const { return engine_; }
  Scene* scene() const { return scene_; }
  // Path of names from the scene root, joined with '/'.
  std::string Path() const;

  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(TypeOf<T>(), std::make_shared<T>()));
  }
  // Adds a component created from its description (scene loading).
  Component* AddComponent(const TypeDescription& type);
  Component* AddComponent(const TypeDescription& type, std::shared_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  Component* GetComponent(const TypeDescription& type) const;
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  void PropagateActivation(bool nowActive);

  Engine& engine_;
  Transform* transform_ = nullptr;
  std::vector<std::shared_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool removing_ = false;  // destroy requested; removed at the end of the frame
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children())
    if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}


}  // namespace tarmac
