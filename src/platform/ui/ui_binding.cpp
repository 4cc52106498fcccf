/*
 * Turns a list of "ClassName.Handler" entries into calls on scene objects. InvokeBindings runs a
 * BindingCall for each entry, which checks the entry, finds the component with FindBound, looks up
 * the handler in its type description and calls it through the engine's Guard. The class name
 * GameObject is handled apart, with SetActive as its one handler.
 */
#include "platform/ui/ui_binding.h"

#include "platform/core/engine.h"

namespace tarmac {

void UiBinding::Describe(TypeInfo<UiBinding>& t) {
  t.Field("target", &UiBinding::target).Field("call", &UiBinding::call).Field("args", &UiBinding::args);
}

namespace {

// The component on `g` that a binding's class names: an instance of the registered class (so a
// base class's name finds a derived component), else one whose own type has that name.
Component* FindBound(GameObject& g, std::string_view className) {
  const TypeDescription* named = TypeRegistry::Find(className);
  for (auto& c : g.components()) {
    // The first component to pass either test wins, so component order decides when several match.
    // A class with no registration or no isInstance test can be matched by exact type name only.
    if (named && named->isInstance && named->isInstance(*c)) return c.get();
    if (c->TypeName() == className) return c.get();
  }
  return nullptr;
}

class BindingCall {
 public:
  BindingCall(Component& owner, std::string_view list, std::size_t index, const UiBinding& b)
      : owner_(owner), list_(list), index_(index), binding_(b) {}

  void Run(const HandlerArg& eventArg) {
    GameObject* target = binding_.target.Get();
    if (!target) return Fail("target is not set (or was destroyed)");
    // Splitting at the last dot makes "A.B.Run" class "A.B" and handler "Run"; ".Run" and "Run."
    // are refused because one side would be empty.
    auto dot = binding_.call.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == binding_.call.size())
      return Fail("call must be ClassName.Handler");
    if (binding_.args.size() > 1)
      return Fail("takes at most one argument, got " + std::to_string(binding_.args.size()));
    std::string className = binding_.call.substr(0, dot);
    std::string handler = binding_.call.substr(dot + 1);
    // The binding's own argument wins over the event's, even when it is null.
    const HandlerArg& arg = binding_.args.empty() ? eventArg : binding_.args.front();

    if (className == "GameObject") return CallOnObject(*target, handler);

    Component* comp = FindBound(*target, className);
    if (!comp) return Fail("'" + target->Path() + "' has no " + className + " component");
    const TypeDescription* type = &comp->Type();
    const HandlerDesc* h = type->FindHandler(handler);
    if (!h) {
      // A base class that describes its handlers itself, not merged into the derived class.
      const TypeDescription* named = TypeRegistry::Find(className);
      if (named && named != type && named->self) {
        // The type has to change along with the handler, because the call below passes the handler
        // the pointer that type->self returns.
        type = named;
        h = named->FindHandler(handler);
      }
    }
    if (!h) return Fail(className + " has no handler " + handler);
    comp->engine().Guard(*comp, handler.c_str(), [&] { h->call(type->self(*comp), *comp, arg); });
  }

 private:
  void CallOnObject(GameObject& target, const std::string& handler) {
    if (handler != "SetActive") return Fail("GameObject has no handler " + handler + " (only SetActive)");
    // The event argument is not used here, so a binding without an argument of its own fails the
    // bool test below.
    const HandlerArg& arg = binding_.args.empty() ? HandlerArg{} : binding_.args.front();
    auto* on = std::get_if<bool>(&arg);
    if (!on) return Fail("GameObject.SetActive takes true or false");
    target.SetActive(*on);
  }

  void Fail(const std::string& why) {
    owner_.engine().log.Error(owner_.TypeName() + " on '" + owner_.gameObject().Path() + "': " + std::string(list_) +
                              "[" + std::to_string(index_) + "] (" + (binding_.call.empty() ? "no call" : binding_.call) +
                              "): " + why);
  }

  Component& owner_;
  std::string_view list_;
  std::size_t index_;
  const UiBinding& binding_;
};

}  // namespace

void InvokeBindings(const std::vector<UiBinding>& list, Component& owner, std::string_view listName,
                    const HandlerArg& eventArg) {
  // A copy: a handler may change the list it was called from.
  const std::vector<UiBinding> bindings = list;
  for (std::size_t i = 0; i < bindings.size(); ++i) BindingCall(owner, listName, i, bindings[i]).Run(eventArg);
}

}  // namespace tarmac
