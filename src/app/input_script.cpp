#include "app/input_script.h"

#include <nlohmann/json.hpp>

#include "platform/ads/offline_ad_network.h"
#include "platform/core/error_text.h"
#include "platform/core/json_excerpt.h"
#include "platform/core/reflection_json.h"
#include "platform/scene/scene_builder.h"
#include "platform/store/prefs.h"

namespace tarmac::app {

using nlohmann::json;

struct InputScript::Action {
  long frame = 0;
  std::size_t number = 0;  // position in the file, for messages
  std::string kind;
  json body;   // the action's own value
  json extra;  // "value" of set, "args" of call
};

namespace {

const char* const kKinds[] = {"setPref", "set",     "click", "call",    "key",   "axis",
                              "pointer", "touches", "mouse", "trigger", "focus", "ad"};

// Splits "Object/Path/Type.member" into the object path and "Type", "member".
struct Target {
  std::string object, type, member;
};
Target SplitTarget(const std::string& text) {
  auto slash = text.rfind('/');
  Target t;
  std::string tail = slash == std::string::npos ? text : text.substr(slash + 1);
  if (slash != std::string::npos) t.object = text.substr(0, slash);
  auto dot = tail.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == tail.size()) return {};
  t.type = tail.substr(0, dot);
  t.member = tail.substr(dot + 1);
  return t;
}

Vector2 Vec2(const json& j, const std::string& what) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
    throw ScriptError(what + " must be [x, y]");
  }
  try {
    return {FloatFromJson(j[0], ""), FloatFromJson(j[1], "")};
  } catch (const FieldError& e) {
    throw ScriptError(what + ": " + e.what());
  }
}

Vector3 Vec3(const json& j, const std::string& what) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
    throw ScriptError(what + " must be [x, y, z]");
  }
  try {
    return {FloatFromJson(j[0], ""), FloatFromJson(j[1], ""), FloatFromJson(j[2], "")};
  } catch (const FieldError& e) {
    throw ScriptError(what + ": " + e.what());
  }
}

// An object's pose has no component of its own: "Path/Transform.position" and ".euler" (world
// space, as the dump prints them) put it somewhere by hand; a body on it goes there at the next
// physics step.
void WriteTransform(Transform& t, const std::string& member, const json& value, const std::string& where) {
  if (member == "position") {
    t.SetPosition(Vec3(value, where + ": Transform.position"));
  } else if (member == "euler") {
    t.SetPositionAndRotation(t.position(), Quaternion::Euler(Vec3(value, where + ": Transform.euler")));
  } else {
    throw ScriptError(where + ": Transform has no field named " + member + " (position, euler)");
  }
}

}  // namespace

InputScript::InputScript() = default;
InputScript::InputScript(InputScript&&) noexcept = default;
InputScript& InputScript::operator=(InputScript&&) noexcept = default;
InputScript::~InputScript() = default;
bool InputScript::Empty() const { return actions_.empty(); }

InputScript InputScript::Load(const std::string& file) {
  InputScript s;
  s.file_ = file;
  json data;
  try {
    data = ReadJsonFile(file);
  } catch (const std::exception& e) {
    throw ScriptError(e.what());
  }
  if (!data.is_array()) throw ScriptError(file + ": an input script is a list of actions");
  for (std::size_t i = 0; i < data.size(); ++i) {
    const json& a = data[i];
    std::string where = file + ": action " + std::to_string(i);
    if (!a.is_object()) throw ScriptError(where + ": an action is an object with a \"frame\"");
    if (!a.contains("frame") || !a["frame"].is_number_integer() || a["frame"].get<long>() < 0) {
      throw ScriptError(where + ": \"frame\" must be a frame number from 0");
    }
    Action act;
    act.frame = a["frame"].get<long>();
    act.number = i;
    for (auto& [key, value] : a.items()) {
      if (key == "frame" || key == "value" || key == "args") continue;
      if (std::find(std::begin(kKinds), std::end(kKinds), key) == std::end(kKinds)) {
        throw ScriptError(where + ": unknown action '" + Quoted(key) + "'");
      }
      if (!act.kind.empty()) throw ScriptError(where + ": one action per entry, not both " + act.kind + " and " + Quoted(key));
      act.kind = key;
      act.body = value;
    }
    if (act.kind.empty()) throw ScriptError(where + ": no action given");
    if (act.kind == "set") {
      if (!a.contains("value")) throw ScriptError(where + ": set needs a \"value\"");
      act.extra = a["value"];
    }
    if (act.kind == "call" && a.contains("args")) {
      if (!a["args"].is_array() || a["args"].size() > 1) throw ScriptError(where + ": \"args\" is a list of at most one argument");
      act.extra = a["args"];
    }
    bool stringBody = act.kind == "set" || act.kind == "click" || act.kind == "call" || act.kind == "key";
    if (stringBody && !act.body.is_string()) throw ScriptError(where + ": " + act.kind + " takes a string");
    if (act.kind == "ad" && !(act.body == "close" || act.body == "finish")) {
      throw ScriptError(where + ": ad takes \"close\" or \"finish\"");
    }
    s.actions_.push_back(std::move(act));
  }
  return s;
}

void InputScript::Apply(long frame, Engine& engine) const {
  SceneObjectResolver refs(engine);
  for (const Action& a : actions_) {
    if (a.frame != frame) continue;
    const std::string where = file_ + ": action " + std::to_string(a.number) + " (frame " + std::to_string(frame) + ")";
    auto object = [&](const std::string& path) -> GameObject& {
      GameObject* g = refs.FindObject(path);
      if (!g) throw ScriptError(where + ": no object at path '" + Quoted(path) + "'");
      return *g;
    };
    auto component = [&](GameObject& g, const std::string& type) -> Component& {
      for (auto& c : g.components()) {
        if (c->TypeName() == type) return *c;
      }
      throw ScriptError(where + ": object '" + g.Path() + "' has no component " + Quoted(type));
    };
    try {
      // A full-screen ad covers the game's UI: a click or pointer event meets the ad, as in the
      // window, and the game never sees it.
      if ((a.kind == "click" || a.kind == "pointer") && engine.GameHeld()) {
        engine.log.Info("input script: the " + a.kind + " of action " + std::to_string(a.number) +
                        " met the full-screen ad, not the game");
        continue;
      }
      if (a.kind == "setPref") {
        if (!a.body.is_object()) throw ScriptError(where + ": setPref takes an object of keys and values");
        for (auto& [key, value] : a.body.items()) {
          if (value.is_number_integer()) {
            engine.prefs().SetInt(key, IntFromJson(value, "setPref." + Quoted(key)));
          } else if (value.is_string()) {
            engine.prefs().SetString(key, value.get<std::string>());
          } else {
            throw ScriptError(where + ": setPref value of '" + Quoted(key) + "' must be an integer or a string");
          }
        }
      } else if (a.kind == "set") {
        Target t = SplitTarget(a.body.get<std::string>());
        if (t.type.empty()) throw ScriptError(where + ": set names Object/Path/Component.field or Class.staticField");
        if (t.object.empty()) {
          WriteStatic(t.type + "." + t.member, a.extra, refs);
        } else if (t.type == "Transform") {
          WriteTransform(object(t.object).transform(), t.member, a.extra, where);
        } else {
          WriteField(component(object(t.object), t.type), t.member, a.extra, refs);
        }
      } else if (a.kind == "click") {
        GameObject& g = object(a.body.get<std::string>());
        Component& button = component(g, "Button");
        const HandlerDesc* click = button.Type().FindHandler("Click");
        if (!click) throw ScriptError(where + ": Button cannot be clicked");
        click->call(button.Type().self(button), button, {});
      } else if (a.kind == "call") {
        Target t = SplitTarget(a.body.get<std::string>());
        if (t.type.empty() || t.object.empty()) throw ScriptError(where + ": call names Object/Path/Component.Handler");
        Component& c = component(object(t.object), t.type);
        const HandlerDesc* h = c.Type().FindHandler(t.member);
        if (!h) throw ScriptError(where + ": " + Quoted(t.type) + " has no handler " + Quoted(t.member));
        HandlerArg arg = a.extra.is_array() && !a.extra.empty() ? ArgFromJson(a.extra[0]) : HandlerArg{};
        engine.Guard(c, t.member.c_str(), [&] { h->call(c.Type().self(c), c, arg); });
      } else if (a.kind == "key") {
        engine.input.PressKey(a.body.get<std::string>());
      } else if (a.kind == "axis") {
        if (!a.body.is_object()) throw ScriptError(where + ": axis takes an object of axis names and values");
        for (auto& [name, value] : a.body.items()) {
          if (!value.is_number()) throw ScriptError(where + ": axis '" + Quoted(name) + "' needs a number");
          engine.input.SetAxis(name, FloatFromJson(value, "axis." + Quoted(name)));
        }
      } else if (a.kind == "mouse") {
        engine.input.SetMousePosition(Vec2(a.body, where + ": mouse"));
      } else if (a.kind == "focus") {
        // As the window reports it: false when it loses the focus or goes to the background.
        if (!a.body.is_boolean()) throw ScriptError(where + ": focus takes true or false");
        engine.application.hasFocus = a.body.get<bool>();
      } else if (a.kind == "touches") {
        if (!a.body.is_array()) throw ScriptError(where + ": touches takes a list of touches");
        std::vector<Touch> touches;
        static const std::pair<const char*, TouchPhase> kPhases[] = {{"began", TouchPhase::Began},
                                                                     {"moved", TouchPhase::Moved},
                                                                     {"stationary", TouchPhase::Stationary},
                                                                     {"ended", TouchPhase::Ended},
                                                                     {"canceled", TouchPhase::Canceled}};
        for (const json& tj : a.body) {
          const std::string touch = where + ": touch " + std::to_string(touches.size());
          if (!tj.is_object()) throw ScriptError(touch + ": a touch is an object with a \"phase\"");
          if (tj.contains("phase") && !tj["phase"].is_string()) {
            throw ScriptError(touch + ": \"phase\" must be the name of a phase, not " + JsonExcerpt(tj["phase"]));
          }
          Touch t;
          std::string phase = tj.value("phase", "");
          auto it = std::find_if(std::begin(kPhases), std::end(kPhases), [&](auto& p) { return phase == p.first; });
          if (it == std::end(kPhases)) throw ScriptError(touch + ": phase '" + Quoted(phase) + "' is not began, moved, stationary, ended or canceled");
          t.phase = it->second;
          if (tj.contains("position")) t.position = Vec2(tj["position"], where + ": touch position");
          if (tj.contains("delta")) t.deltaPosition = Vec2(tj["delta"], where + ": touch delta");
          t.fingerId = tj.contains("fingerId") ? IntFromJson(tj["fingerId"], "fingerId") : static_cast<int>(touches.size());
          touches.push_back(t);
        }
        engine.input.SetTouches(std::move(touches));
      } else if (a.kind == "pointer") {
        if (!a.body.is_object() || !a.body.contains("target") || !a.body["target"].is_string()) {
          throw ScriptError(where + ": pointer needs an \"event\" and a \"target\" path");
        }
        if (a.body.contains("event") && !a.body["event"].is_string()) {
          throw ScriptError(where + ": pointer \"event\" must be down, drag or end, not " + JsonExcerpt(a.body["event"]));
        }
        std::string event = a.body.value("event", "");
        PointerEventData data;
        if (event == "down") data.kind = PointerEventKind::Down;
        else if (event == "drag") data.kind = PointerEventKind::Drag;
        else if (event == "end") data.kind = PointerEventKind::EndDrag;
        else throw ScriptError(where + ": pointer event '" + Quoted(event) + "' is not down, drag or end");
        data.hasPosition = a.body.contains("position");
        if (data.hasPosition) data.position = Vec2(a.body["position"], where + ": pointer position");
        if (a.body.contains("delta")) data.delta = Vec2(a.body["delta"], where + ": pointer delta");
        Component& trigger = component(object(a.body["target"].get<std::string>()), "EventTrigger");
        const HandlerDesc* dispatch = trigger.Type().FindHandler("Dispatch");
        if (!dispatch) throw ScriptError(where + ": EventTrigger cannot dispatch events");
        dispatch->call(trigger.Type().self(trigger), trigger, data);
      } else if (a.kind == "ad") {
        auto* network = engine.GetSystem<OfflineAdNetwork>();
        if (!network || !network->FullScreenAd()) throw ScriptError(where + ": no full-screen ad is up to " + a.body.get<std::string>());
        if (a.body == "close") network->CloseFullScreen();
        else network->FinishFullScreen();
      } else if (a.kind == "trigger") {
        if (!a.body.is_object()) throw ScriptError(where + ": trigger takes an object with \"event\", \"object\" and \"other\"");
        for (const char* key : {"event", "object", "other"}) {
          if (!a.body.contains(key) || !a.body[key].is_string()) {
            throw ScriptError(where + ": trigger needs \"" + key + "\" as a string");
          }
        }
        std::string event = a.body.value("event", "");
        GameObject& first = object(a.body.value("object", ""));
        GameObject& second = object(a.body.value("other", ""));
        if (event == "contact") {
          Collision forFirst{&second, first.transform().position(), Vector3::up(), {}};
          Collision forSecond{&first, first.transform().position(), Vector3::down(), {}};
          engine.DeliverContact(first, second, forFirst, forSecond);
        } else if (event == "enter") {
          engine.DeliverTriggerEnter(first, second);
        } else {
          throw ScriptError(where + ": trigger event '" + Quoted(event) + "' is not contact or enter");
        }
      }
    } catch (const ScriptError&) {
      throw;
    } catch (const FieldError& e) {
      throw ScriptError(where + ": field '" + Quoted(e.field) + "': " + e.what());
    } catch (const json::exception&) {
      // Every form this action takes is checked above; this catches what a check has missed.
      throw ScriptError(where + ": a value of this " + a.kind + " action has the wrong type");
    } catch (const std::exception& e) {
      throw ScriptError(where + ": " + e.what());
    }
  }
}

}  // namespace tarmac::app
