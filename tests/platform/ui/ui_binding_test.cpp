// Button and event trigger bindings: read from the scene form, calling handlers with and
// without arguments, and carrying on past bindings that cannot be called or that fail.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflection_json.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"

namespace tarmac {
namespace {

using nlohmann::json;

// What the handlers were called with, in call order. It is a global because the engine creates the
// probes and the tests hold no pointer to them; it outlives each test, so the fixture empties it.
std::vector<std::string> heard;

// Has a handler for each kind of parameter a binding can fill: none, integer, float, string, flag
// and pointer event, plus one that throws. Each leaves one distinct line in the list, so a test
// can check both the order and the converted argument.
class UiProbe : public Behaviour {
 public:
  void Ping() { heard.push_back("Ping"); }
  void Add(int n) { heard.push_back("Add " + std::to_string(n)); }
  void Scale(float f) { heard.push_back("Scale " + std::to_string(f)); }
  void Say(const std::string& s) { heard.push_back("Say " + s); }
  void Flag(bool b) { heard.push_back(b ? "Flag on" : "Flag off"); }
  // Writes the event kind as its enum number, so reordering PointerEventKind changes the expected
  // strings. "nowhere" marks an event without a position, whose coordinates are then not
  // meaningful.
  void Touched(PointerEventData e) {
    heard.push_back("Touched " + std::to_string(static_cast<int>(e.kind)) + (e.hasPosition ? " at " : " nowhere ") +
                    std::to_string(static_cast<int>(e.position.x)) + "," + std::to_string(static_cast<int>(e.position.y)) +
                    " id " + std::to_string(e.pointerId));
  }
  void Fail() { throw MissingReferenceError("loadingBar is not set"); }
  // A binding finds a handler by the string given here, not by the C++ name; a method that is not
  // listed cannot be called from a scene.
  static void Describe(TypeInfo<UiProbe>& t) {
    t.Handler("Ping", &UiProbe::Ping)
        .Handler("Add", &UiProbe::Add)
        .Handler("Scale", &UiProbe::Scale)
        .Handler("Say", &UiProbe::Say)
        .Handler("Flag", &UiProbe::Flag)
        .Handler("Touched", &UiProbe::Touched)
        .Handler("Fail", &UiProbe::Fail);
  }
};
TARMAC_REGISTER(UiProbe)

// A handler described on a base class and a component of a class derived from it.
class UiBaseProbe : public Behaviour {
 public:
  void Home() { heard.push_back("Home"); }
  static void Describe(TypeInfo<UiBaseProbe>& t) { t.Handler("Home", &UiBaseProbe::Home); }
};
TARMAC_REGISTER(UiBaseProbe)

class UiDerivedProbe : public UiBaseProbe {
 public:
  // Lists no handler of its own. The link to the base is what lets a binding find Home on this
  // component, under either class name.
  static void Describe(TypeInfo<UiDerivedProbe>& t) { t.Base<UiBaseProbe>(); }
};
TARMAC_REGISTER(UiDerivedProbe)

class BindingTest : public ::testing::Test {
 protected:
  // The resolver is built from the engine, and members are initialised in the order they are
  // declared, so engine has to stay declared before refs.
  BindingTest() : refs(engine) {
    heard.clear();
    GameObject* canvas = engine.CreateGameObject("Canvas");
    buttonObject = engine.CreateGameObject("Ok", &canvas->transform());
    button = buttonObject->AddComponent<Button>();
    camera = engine.CreateGameObject("Main Camera");
    camera->AddComponent<UiProbe>();
    panel = engine.CreateGameObject("Panel", &canvas->transform());
    // The object carries only the derived probe, so a call naming UiBaseProbe can succeed only by
    // matching a component through its base class.
    engine.CreateGameObject("Menu")->AddComponent<UiDerivedProbe>();
  }

  // As a freshly loaded button: writing over a list keeps what the new records leave out.
  void Bind(const json& onClick) {
    button->onClick.clear();
    WriteField(*button, "onClick", onClick, refs);
  }
  // Collects the text of error lines only. Lines of other levels are passed over, so tests that
  // need those ask the log directly.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& l : engine.log.Lines())
      if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
  }

  Engine engine;
  SceneObjectResolver refs;
  GameObject* buttonObject;
  Button* button;
  GameObject* camera;
  GameObject* panel;
};

// Arguments are converted to what the handler takes: 2.0 is a whole number and is accepted as the
// integer 2, and a single null is accepted by Home, which takes no argument. Touched has no
// argument in its binding and receives a pointer event made for the click, without a position.
TEST_F(BindingTest, ClickCallsEveryBindingInOrderWithItsArgument) {
  Bind(json::parse(R"([
    {"target": "Main Camera", "call": "UiProbe.Ping"},
    {"target": "Main Camera", "call": "UiProbe.Add", "args": [3]},
    {"target": "Main Camera", "call": "UiProbe.Add", "args": [2.0]},
    {"target": "Main Camera", "call": "UiProbe.Scale", "args": [1.5]},
    {"target": "Main Camera", "call": "UiProbe.Say", "args": ["hi"]},
    {"target": "Main Camera", "call": "UiProbe.Flag", "args": [true]},
    {"target": "Main Camera", "call": "UiProbe.Touched"},
    {"target": "Menu", "call": "UiBaseProbe.Home"},
    {"target": "Menu", "call": "UiDerivedProbe.Home", "args": [null]}
  ])"));
  button->Click();
  EXPECT_EQ(heard, (std::vector<std::string>{"Ping", "Add 3", "Add 2", "Scale 1.500000", "Say hi", "Flag on",
                                             "Touched 3 nowhere 0,0 id 0", "Home", "Home"}));
  // The message is built only when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(BindingTest, SceneFormReadsBackTheSame) {
  // The form spells out an empty args list and a null target because reading writes both; a record
  // that left them out would not compare equal.
  const json form = json::parse(R"([
    {"target": "Main Camera", "call": "UiProbe.Ping", "args": []},
    {"target": "Canvas/Panel", "call": "GameObject.SetActive", "args": [false]},
    {"target": null, "call": "UiProbe.Say", "args": ["x"]},
    {"target": "Main Camera", "call": "UiProbe.Add", "args": [7]}
  ])");
  Bind(form);
  EXPECT_EQ(ReadField(*button, "onClick"), form);
  ASSERT_EQ(button->onClick.size(), 4u);
  // The path was resolved to the object itself while loading, yet it reads back as the same path.
  EXPECT_EQ(button->onClick[1].target.Get(), panel);

  try {
    // The argument is itself a list, which no handler parameter can take. It is refused while the
    // field is written, before any click.
    Bind(json::parse(R"([{"target": "Main Camera", "call": "UiProbe.Add", "args": [[1]]}])"));
    ADD_FAILURE() << "a list was taken as an argument";
  } catch (const FieldError& e) {
    // The error's field is the full path to the bad value, with indexes, so it can be found in a
    // long list of bindings.
    EXPECT_EQ(e.field, "onClick[0].args[0]");
    EXPECT_STREQ(e.what(), "expected null, a number, true/false or a string, got a list");
  }
}

TEST_F(BindingTest, SetActiveTogglesTheTargetObject) {
  // The call names GameObject rather than a component class, so it acts on the target object
  // itself and needs no component on it.
  Bind(json::parse(R"([{"target": "Canvas/Panel", "call": "GameObject.SetActive", "args": [false]}])"));
  button->Click();
  EXPECT_FALSE(panel->activeSelf());
  Bind(json::parse(R"([{"target": "Canvas/Panel", "call": "GameObject.SetActive", "args": [true]}])"));
  button->Click();
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(BindingTest, AFailingHandlerIsLoggedAndTheRestStillRun) {
  // Fails in two ways: the first handler throws while it runs, the second cannot be called because
  // "three" is not an integer. Both are logged with the exception's type, the handler and the
  // object, and Ping still runs after them.
  Bind(json::parse(R"([
    {"target": "Main Camera", "call": "UiProbe.Fail"},
    {"target": "Main Camera", "call": "UiProbe.Add", "args": ["three"]},
    {"target": "Main Camera", "call": "UiProbe.Ping"}
  ])"));
  button->Click();
  EXPECT_EQ(heard, std::vector<std::string>{"Ping"});
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "MissingReferenceError in UiProbe.Fail on 'Main Camera': loadingBar is not set",
                          "InvalidArgumentError in UiProbe.Add on 'Main Camera': handler Add takes an integer"}));
}

// A binding that must be skipped and the exact error it must log.
struct BadBinding {
  json binding;
  const char* logged;
};

TEST_F(BindingTest, BindingsThatCannotBeCalledAreLoggedOnceEachAndSkipped) {
  // The nested braces build JSON: a list of pairs that each start with a string becomes an object,
  // while {1, 2} becomes an array.
  const BadBinding cases[] = {
      {{{"call", "UiProbe.Ping"}}, "Button on 'Canvas/Ok': onClick[0] (UiProbe.Ping): target is not set (or was destroyed)"},
      {{{"target", "Main Camera"}, {"call", "VehicleCamera.Hide"}},
       "Button on 'Canvas/Ok': onClick[0] (VehicleCamera.Hide): 'Main Camera' has no VehicleCamera component"},
      {{{"target", "Main Camera"}, {"call", "UiProbe.Pong"}},
       "Button on 'Canvas/Ok': onClick[0] (UiProbe.Pong): UiProbe has no handler Pong"},
      {{{"target", "Main Camera"}, {"call", "Ping"}},
       "Button on 'Canvas/Ok': onClick[0] (Ping): call must be ClassName.Handler"},
      {{{"target", "Main Camera"}}, "Button on 'Canvas/Ok': onClick[0] (no call): call must be ClassName.Handler"},
      {{{"target", "Main Camera"}, {"call", "UiProbe.Add"}, {"args", {1, 2}}},
       "Button on 'Canvas/Ok': onClick[0] (UiProbe.Add): takes at most one argument, got 2"},
      {{{"target", "Canvas/Panel"}, {"call", "GameObject.SetActive"}},
       "Button on 'Canvas/Ok': onClick[0] (GameObject.SetActive): GameObject.SetActive takes true or false"},
      {{{"target", "Canvas/Panel"}, {"call", "GameObject.Destroy"}},
       "Button on 'Canvas/Ok': onClick[0] (GameObject.Destroy): GameObject has no handler Destroy (only SetActive)"},
  };
  for (const auto& c : cases) {
    // The cases share one log and one list, so both are emptied first; otherwise the exact
    // comparisons would see the lines of earlier cases.
    heard.clear();
    engine.log.Clear();
    // The bad binding comes first, which is why every message says onClick[0]. The good one after
    // it shows that the click goes on past the bad one.
    Bind(json::array({c.binding, {{"target", "Main Camera"}, {"call", "UiProbe.Ping"}}}));
    button->Click();
    EXPECT_EQ(Errors(), std::vector<std::string>{c.logged}) << c.binding.dump();
    EXPECT_EQ(heard, std::vector<std::string>{"Ping"}) << c.binding.dump();
  }
  // A SetActive without an argument must not fall back to switching its target off.
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(BindingTest, ATargetDestroyedAfterLoadingReadsAsUnset) {
  Bind(json::parse(R"([{"target": "Main Camera", "call": "UiProbe.Ping"}])"));
  // The object is destroyed after the binding was resolved and goes away at once, with no frame in
  // between. The binding must notice this at the click rather than use the old object, and it logs
  // the same message as a target that was never set.
  engine.DestroyImmediate(camera);
  button->Click();
  EXPECT_TRUE(heard.empty());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("target is not set"), std::string::npos);
}

TEST_F(BindingTest, AButtonThatIsNotInteractableOrNotActiveIgnoresClicks) {
  Bind(json::parse(R"([{"target": "Main Camera", "call": "UiProbe.Ping"}])"));
  button->interactable = false;
  button->Click();
  // Switched back on so that the second click is refused only because the object is inactive; the
  // two reasons have separate messages.
  button->interactable = true;
  buttonObject->SetActive(false);
  button->Click();
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(engine.log.Contains("Button on 'Canvas/Ok' ignored a click: it is not interactable"));
  EXPECT_TRUE(engine.log.Contains("Button on 'Canvas/Ok' ignored a click: it is not active"));
}

TEST_F(BindingTest, TriggersPassThePointerEventToHandlersThatTakeOne) {
  auto* trigger = buttonObject->AddComponent<EventTrigger>();
  // Only Touched takes the event. Ping ignores it, and Add gets the 5 from its own binding, so one
  // list can mix all three.
  WriteField(*trigger, "pointerDown", json::parse(R"([
    {"target": "Main Camera", "call": "UiProbe.Touched"},
    {"target": "Main Camera", "call": "UiProbe.Ping"},
    {"target": "Main Camera", "call": "UiProbe.Add", "args": [5]}
  ])"), refs);
  WriteField(*trigger, "drag", json::parse(R"([{"target": "Main Camera", "call": "UiProbe.Touched"}])"), refs);
  // Shows that a throwing handler in a trigger's list does not stop the ones after it, as with a
  // button's list.
  WriteField(*trigger, "endDrag", json::parse(R"([{"target": "Main Camera", "call": "UiProbe.Fail"},
                                                   {"target": "Main Camera", "call": "UiProbe.Ping"}])"), refs);

  // The fields are kind, whether there is a position, position, delta and pointer id.
  trigger->Dispatch({PointerEventKind::Down, true, {10, 20}, {}, 2});
  trigger->Dispatch({PointerEventKind::Drag, true, {15, 20}, {5, 0}, 2});
  trigger->Dispatch({PointerEventKind::Click, true, {15, 20}, {}, 2});  // no list: nothing
  // Goes through the object instead of the trigger; here the trigger is on that very object, so no
  // search upwards is needed.
  SendPointer(*buttonObject, {PointerEventKind::EndDrag, true, {15, 20}, {}, 2});
  EXPECT_EQ(heard, (std::vector<std::string>{"Touched 0 at 10,20 id 2", "Ping", "Add 5", "Touched 1 at 15,20 id 2", "Ping"}));
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(BindingTest, SendPointerFindsTheTriggerAboveAndSaysWhenThereIsNone) {
  // The trigger is on the button's parent, so the event reaches it only if SendPointer climbs the
  // hierarchy.
  auto* trigger = engine.Find("Canvas")->AddComponent<EventTrigger>();
  trigger->pointerDown.push_back({camera, "UiProbe.Ping", {}});
  // An event left at its defaults counts as a press, so it runs the pointerDown list.
  SendPointer(*buttonObject, {});
  EXPECT_EQ(heard, std::vector<std::string>{"Ping"});
  // The camera has no parent and no trigger, so the search ends empty; that is logged and no
  // handler runs.
  SendPointer(*camera, {});
  EXPECT_TRUE(engine.log.Contains("SendPointer: 'Main Camera' has no EventTrigger on it or above it"));
}

}  // namespace
}  // namespace tarmac
