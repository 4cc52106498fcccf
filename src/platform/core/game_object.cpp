/*
 * Keeps an object's active flag and its component list, and reports changes in either to the
 * Engine. An added component is tied to its owner and type first and then registered, which may
 * wake it at once. A change of the active flag runs down the Transform tree, and the Engine calls
 * the callbacks on the way.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"

namespace tarmac {

Object* GameObjectAsObject(GameObject& g) { return &g; }

Object* FindComponentOfType(GameObject& g, const TypeDescription& type) {
  return g.GetComponent(type);
}

GameObject::GameObject(Engine& engine, std::string n) : name(std::move(n)), engine_(engine) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

// Callbacks run only if the effective state changes: under an inactive parent both `was` and `now`
// are false, so just the flag is stored for later.
void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  ++engine_.hierarchyRevision_;
  bool was = activeInHierarchy();
  activeSelf_ = value;
  bool now = activeInHierarchy();
  if (was != now) PropagateActivation(now);
}

// Calls the activation callbacks on this object and on every descendant whose own flag lets the
// change through, parents before children.
void GameObject::PropagateActivation(bool nowActive) {
  // Copy: a callback may add components or children.
  auto comps = components_;
  for (auto& c : comps) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      if (nowActive) engine_.Activate(*b);
      else engine_.Deactivate(*b);
    } else {
      engine_.Relist(*c);
    }
  }
  auto children = transform_->children();
  for (Transform* child : children) {
    GameObject& g = child->gameObject();
    // A child switched off itself was inactive before and stays so, and its whole subtree with it.
    if (g.activeSelf_) g.PropagateActivation(nowActive);
  }
}

std::string GameObject::Path() const {
  std::string path = name;
  for (const Transform* t = transform_->parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

Component* GameObject::AddComponent(const TypeDescription& type) {
  if (!type.create) throw InvalidArgumentError("type " + type.name + " cannot be added as a component");
  return AddComponent(type, type.create());
}

Component* GameObject::AddComponent(const TypeDescription& type, std::shared_ptr<Component> component) {
  component->owner_ = this;
  component->type_ = &type;
  components_.push_back(component);
  // Must precede registration, which asks whether the object is active and starts that walk at
  // transform_. The first Transform stays the object's own.
  if (auto* t = dynamic_cast<Transform*>(component.get()); t && !transform_) transform_ = t;
  engine_.RegisterComponent(*component);
  return component.get();
}

Component* GameObject::GetComponent(const TypeDescription& type) const {
  // A description without isInstance matches nothing.
  for (auto& c : components_)
    if (type.isInstance && type.isInstance(*c)) return c.get();
  return nullptr;
}

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

}  // namespace tarmac
