#pragma once
// UiBinding: one entry of a button's or event trigger's list: which object, which handler
// ("ClassName.Handler") and at most one fixed argument. In a scene:
//   "onClick": [ { "target": "Main Camera", "call": "VehicleCamera.Hide_Race_Info_Panel_okbtn" },
//                { "target": "Canvas/Panel", "call": "GameObject.SetActive", "args": [false] } ]
// The argument is kept as a handler argument (null, a number, true/false or a string), so it
// reaches the handler exactly as the scene wrote it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflection.h"

namespace tarmac {

class Component;

struct UiBinding {
  Ref<GameObject> target;
  std::string call;
  std::vector<HandlerArg> args;

  static void Describe(TypeInfo<UiBinding>& t);
};

// Calls each binding of `owner`'s list `listName` in order. A binding without an argument of
// its own is given `eventArg` (the pointer event of an event trigger; nothing for a click).
// A binding that cannot be called is logged in one line naming the owner's object and the
// binding; a handler that fails is logged by the engine; either way the rest still run.
void InvokeBindings(const std::vector<UiBinding>& list, Component& owner, std::string_view listName,
                    const HandlerArg& eventArg = {});

}  // namespace tarmac
