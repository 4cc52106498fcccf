/*
 * Looks up described members and types by name, keeps the process-wide list of registered types
 * and converts handler arguments to the parameter types that handlers take. The list holds
 * pointers only, so a description must keep its address, as the static inside TypeOf does. Lookups
 * return nullptr for an unknown name, while the argument converters throw.
 */
#include "platform/core/reflection.h"

#include <algorithm>
#include <cmath>

namespace tarmac {

// For "A::B" the pair matches at i = 1: a dot is added and the extra ++i steps over the second
// colon. compare clamps at the end of the text, so the last character is safe to test.
std::string ReflectedName(std::string_view cppName) {
  std::string out;
  for (std::size_t i = 0; i < cppName.size(); ++i) {
    if (cppName.compare(i, 2, "::") == 0) {
      out += '.';
      ++i;
    } else {
      out += cppName[i];
    }
  }
  return out;
}

const FieldDesc* TypeDescription::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const HandlerDesc* TypeDescription::FindHandler(std::string_view n) const {
  for (auto& h : handlers)
    if (h.name == n) return &h;
  return nullptr;
}

const StaticDesc* TypeDescription::FindStatic(std::string_view n) const {
  for (auto& s : statics)
    if (s.name == n) return &s;
  return nullptr;
}

namespace {
std::vector<const TypeDescription*>& Types() {
  // Built on first use, because TARMAC_REGISTER calls Add during static initialisation, whose
  // order across .cpp files is not fixed.
  static std::vector<const TypeDescription*> types;
  return types;
}
}  // namespace

void TypeRegistry::Add(const TypeDescription& desc) {
  auto& types = Types();
  // Duplicates are told by address, not name; of two types with one name, Find returns the one
  // added first.
  if (std::find(types.begin(), types.end(), &desc) == types.end()) types.push_back(&desc);
}

const TypeDescription* TypeRegistry::Find(std::string_view name) {
  for (auto* t : Types())
    if (t->name == name) return t;
  return nullptr;
}

const std::vector<const TypeDescription*>& TypeRegistry::All() { return Types(); }

namespace {
[[noreturn]] void WrongArg(std::string_view handler, const char* wanted) {
  throw InvalidArgumentError("handler " + std::string(handler) + " takes " + wanted);
}
}  // namespace

int ArgToInt(const HandlerArg& a, std::string_view h) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  // A whole float is accepted, so 3.0 gives 3, while 2.5 falls through to the error.
  if (auto* f = std::get_if<float>(&a); f && std::floor(*f) == *f) return static_cast<int>(*f);
  WrongArg(h, "an integer");
}

float ArgToFloat(const HandlerArg& a, std::string_view h) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  WrongArg(h, "a number");
}

bool ArgToBool(const HandlerArg& a, std::string_view h) {
  if (auto* b = std::get_if<bool>(&a)) return *b;
  WrongArg(h, "true or false");
}

std::string ArgToString(const HandlerArg& a, std::string_view h) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  WrongArg(h, "a string");
}

PointerEventData ArgToPointer(const HandlerArg& a, std::string_view h) {
  if (auto* p = std::get_if<PointerEventData>(&a)) return *p;
  // Bound without an event (a button, a script call): an event that carries no position.
  if (std::holds_alternative<std::monostate>(a)) return PointerEventData{PointerEventKind::Click, false, {}, {}, 0};
  WrongArg(h, "a pointer event");
}

}  // namespace tarmac
