/*
 * Converts values in memory to JSON and back, driven by a FieldType that says how to treat an
 * untyped pointer. ValueToJson and ValueFromJson each switch on the kind and call themselves for
 * list elements; records go through FieldsToJson and FieldFromJson, which come back to them field
 * by field. The two directions mirror each other: rotations travel as Euler angles, object
 * references as paths and assets as '@' paths. While reading, the field path grows with each
 * level, so an error deep inside a value names the exact spot. The pointer passed in must really
 * point at the type its FieldType describes, since the casts are unchecked.
 */
#include "platform/core/reflection_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/asset.h"
#include "platform/core/compat.h"
#include "platform/core/engine.h"
#include "platform/core/error_text.h"
#include "platform/core/json_excerpt.h"

namespace tarmac {

using nlohmann::json;

namespace {

// Each number goes through FloatToJson, so a NaN or infinite part becomes null inside the list
// while the list keeps its length.
json Floats(std::initializer_list<float> values) {
  json a = json::array();
  for (float v : values) a.push_back(FloatToJson(v));
  return a;
}

// Being noreturn lets callers use it as the last statement of a function that returns a value, as
// IntFromJson does.
[[noreturn]] void Bad(const std::string& field, const std::string& message) { throw FieldError(field, message); }

std::string Describe(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "a number";
  }
}

// Reads n numbers from a JSON array (n between min and max), or fails naming the field.
std::vector<float> Numbers(const json& j, std::size_t min, std::size_t max, const std::string& field,
                           const char* what) {
  // The array test comes first because size() also answers for other JSON kinds: a lone number has
  // size 1.
  if (!j.is_array() || j.size() < min || j.size() > max) {
    Bad(field, std::string("expected ") + what + ", got " + Describe(j) +
                   (j.is_array() ? " of " + std::to_string(j.size()) : ""));
  }
  std::vector<float> out;
  for (auto& v : j) {
    if (!v.is_number()) Bad(field, std::string("expected ") + what + ", found " + Describe(v) + " in it");
    // The range check runs per number, so one oversized entry fails the whole list under the
    // field's name.
    out.push_back(FloatFromJson(v, field));
  }
  return out;
}

std::string NumberText(const json& j) { return JsonExcerpt(j); }

}  // namespace

int IntFromJson(const json& j, const std::string& field) {
  constexpr auto kMin = std::numeric_limits<int>::min();
  constexpr auto kMax = std::numeric_limits<int>::max();
  const std::string range = " is outside the integer range " + std::to_string(kMin) + " to " + std::to_string(kMax);
  // Unsigned values are tested first because is_number_integer() is true for them as well, and
  // reading a huge one as signed would wrap: 18446744073709551615 would come out as -1 and pass
  // the range test.
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(kMax)) Bad(field, NumberText(j) + range);
    return static_cast<int>(j.get<std::uint64_t>());
  }
  if (j.is_number_integer()) {
    const std::int64_t v = j.get<std::int64_t>();
    if (v < kMin || v > kMax) Bad(field, NumberText(j) + range);
    return static_cast<int>(v);
  }
  // A whole number written with a fraction part is accepted: 3.0 gives 3, while 3.5 is refused.
  // NaN fails the floor comparison because it never equals itself; infinity passes that one and is
  // stopped by the range test.
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (std::floor(d) != d) Bad(field, "expected an integer, got a number");
    if (d < kMin || d > kMax) Bad(field, NumberText(j) + range);
    return static_cast<int>(d);
  }
  Bad(field, "expected an integer, got " + Describe(j));
}

float FloatFromJson(const json& j, const std::string& field) {
  if (!j.is_number()) Bad(field, "expected a number, got " + Describe(j));
  const double d = j.get<double>();
  // Checked as a double, before narrowing: 1e39 is a fine double but has no finite float. Tiny
  // values are not refused; they may round to zero.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
    Bad(field, NumberText(j) + " is outside the range of a number here (about -3.4e38 to 3.4e38)");
  }
  return static_cast<float>(d);
}

// JSON numbers are doubles, and widening 0.3f directly would give 0.30000001192092896. Going
// through the shortest text and parsing that gives the double 0.3 instead. JSON has no NaN or
// infinity, so those become null.
json FloatToJson(float value) {
  if (!std::isfinite(value)) return nullptr;
  char buf[32];
  // One byte of the buffer is held back for the terminator that strtod needs, as the conversion
  // does not write one.
  auto r = ToChars(buf, buf + sizeof buf - 1, value);
  *r.ptr = '\0';
  return std::strtod(buf, nullptr);
}

json ValueToJson(const FieldType& type, const void* value, bool byText) {
  switch (type.kind) {
    case FieldKind::Int: return *static_cast<const int*>(value);
    case FieldKind::Float: return FloatToJson(*static_cast<const float*>(value));
    case FieldKind::Double: {
      double d = *static_cast<const double*>(value);
      return std::isfinite(d) ? json(d) : json(nullptr);
    }
    case FieldKind::Bool: return *static_cast<const bool*>(value);
    case FieldKind::String: return *static_cast<const std::string*>(value);
    case FieldKind::Enum: {
      // A value with no name in the enum is written as its number, which ValueFromJson accepts, so
      // it still survives a round trip.
      int v = type.EnumGet(value);
      const std::string* name = type.enumDesc->NameOf(v);
      return name ? json(*name) : json(v);
    }
    case FieldKind::Vector2: {
      auto& v = *static_cast<const Vector2*>(value);
      return Floats({v.x, v.y});
    }
    case FieldKind::Vector3: {
      auto& v = *static_cast<const Vector3*>(value);
      return Floats({v.x, v.y, v.z});
    }
    case FieldKind::Vector4: {
      auto& v = *static_cast<const Vector4*>(value);
      return Floats({v.x, v.y, v.z, v.w});
    }
    case FieldKind::Rotation: {
      Vector3 e = static_cast<const Quaternion*>(value)->eulerAngles();
      return Floats({e.x, e.y, e.z});
    }
    case FieldKind::Color: {
      auto& c = *static_cast<const Color*>(value);
      return Floats({c.r, c.g, c.b, c.a});
    }
    // A reference to a component is written as the path of its object. Reading turns it back with
    // RefPick, which chooses the target from the object found there.
    case FieldKind::ObjectRef: {
      Object* o = type.RefGet(value);
      if (!o) return nullptr;
      if (auto* g = dynamic_cast<GameObject*>(o)) return g->Path();
      if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().Path();
      return nullptr;
    }
    case FieldKind::AssetRef: {
      auto a = type.AssetGet(value);
      return IsSet(a) ? json("@" + a->path) : json(nullptr);
    }
    case FieldKind::List: {
      json a = json::array();
      // ListAt takes a mutable pointer even for reading; nothing is changed through it here. The
      // byText flag is handed on, so a list of records follows the setting of the field that holds
      // the list.
      auto* list = const_cast<void*>(value);
      for (std::size_t i = 0, n = type.ListSize(value); i < n; ++i)
        a.push_back(ValueToJson(*type.element, type.ListAt(list, i), byText));
      return a;
    }
    case FieldKind::Record: {
      void* rec = type.RecordGet(const_cast<void*>(value));
      // The null test precedes the text form, so an absent record is null in both styles. Inside a
      // record each field uses its own ByText, not the one passed in.
      if (!rec) return nullptr;
      if (byText) return type.RecordText(value);
      return FieldsToJson(*type.record, rec);
    }
    case FieldKind::Arg: {
      auto& a = *static_cast<const HandlerArg*>(value);
      if (auto* i = std::get_if<int>(&a)) return *i;
      if (auto* f = std::get_if<float>(&a)) return FloatToJson(*f);
      if (auto* b = std::get_if<bool>(&a)) return *b;
      if (auto* s = std::get_if<std::string>(&a)) return *s;
      return nullptr;  // none, or a pointer event (which only exists while it is delivered)
    }
  }
  return nullptr;
}

void ValueFromJson(const FieldType& type, void* value, const json& j, RefResolver& refs, const std::string& field) {
  switch (type.kind) {
    case FieldKind::Int:
      *static_cast<int*>(value) = IntFromJson(j, field);
      return;
    case FieldKind::Float:
      *static_cast<float*>(value) = FloatFromJson(j, field);
      return;
    case FieldKind::Double:
      if (!j.is_number()) Bad(field, "expected a number, got " + Describe(j));
      if (!std::isfinite(j.get<double>())) Bad(field, "expected a finite number");
      *static_cast<double*>(value) = j.get<double>();
      return;
    case FieldKind::Bool:
      if (!j.is_boolean()) Bad(field, "expected true or false, got " + Describe(j));
      *static_cast<bool*>(value) = j.get<bool>();
      return;
    case FieldKind::String:
      if (!j.is_string()) Bad(field, "expected a string, got " + Describe(j));
      *static_cast<std::string*>(value) = j.get<std::string>();
      return;
    // Names must be known to the enum, but numbers are checked only for the int range, so an
    // unnamed number is stored as it is. A number with a fraction part such as 1.0 is not an
    // integer here and is refused.
    case FieldKind::Enum: {
      if (j.is_string()) {
        auto v = type.enumDesc->ValueOf(j.get<std::string>());
        if (!v) Bad(field, "unknown " + type.cppName + " value '" + Quoted(j.get<std::string>()) + "'");
        type.EnumSet(value, *v);
      } else if (j.is_number_integer()) {
        type.EnumSet(value, IntFromJson(j, field));
      } else {
        Bad(field, "expected a " + type.cppName + " name or number, got " + Describe(j));
      }
      return;
    }
    case FieldKind::Vector2: {
      auto n = Numbers(j, 2, 2, field, "[x, y]");
      *static_cast<Vector2*>(value) = {n[0], n[1]};
      return;
    }
    case FieldKind::Vector3: {
      auto n = Numbers(j, 3, 3, field, "[x, y, z]");
      *static_cast<Vector3*>(value) = {n[0], n[1], n[2]};
      return;
    }
    case FieldKind::Vector4: {
      auto n = Numbers(j, 4, 4, field, "[x, y, z, w]");
      *static_cast<Vector4*>(value) = {n[0], n[1], n[2], n[3]};
      return;
    }
    case FieldKind::Rotation: {
      auto n = Numbers(j, 3, 3, field, "Euler angles [x, y, z]");
      *static_cast<Quaternion*>(value) = Quaternion::Euler({n[0], n[1], n[2]});
      return;
    }
    case FieldKind::Color: {
      // Alpha may be left out and is then 1, so [1, 0, 0] reads as opaque red.
      auto n = Numbers(j, 3, 4, field, "a colour [r, g, b] or [r, g, b, a]");
      *static_cast<Color*>(value) = {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
      return;
    }
    case FieldKind::ObjectRef: {
      if (j.is_null()) {
        type.RefSet(value, nullptr);
        return;
      }
      if (!j.is_string()) Bad(field, "expected an object path or null, got " + Describe(j));
      auto path = j.get<std::string>();
      GameObject* g = refs.FindObject(path);
      if (!g) Bad(field, "no object at path '" + Quoted(path) + "'");
      // Finding the object is not enough: the field may want a component, and RefPick gives null
      // when the object has no fitting one.
      Object* target = type.RefPick(*g);
      if (!target) Bad(field, "object '" + Quoted(path) + "' has no " + type.refTarget);
      type.RefSet(value, target);
      return;
    }
    case FieldKind::AssetRef: {
      if (j.is_null()) {
        type.AssetSet(value, nullptr);
        return;
      }
      // rfind with position 0 only looks at the start, so this is a "starts with" test; an empty
      // string fails it too.
      if (!j.is_string() || j.get<std::string>().rfind('@', 0) != 0) {
        Bad(field, "expected an asset path starting with '@', got " + (j.is_string() ? "'" + Quoted(j.get<std::string>()) + "'" : Describe(j)));
      }
      std::shared_ptr<Asset> asset;
      try {
        asset = refs.LoadAsset(j.get<std::string>().substr(1), type.assetType);
      } catch (const FieldError&) {
        // FieldError is itself a std::exception, so it needs this earlier handler. Otherwise the
        // one below would wrap it again and replace its field path with this one.
        throw;
      } catch (const std::exception& e) {
        Bad(field, e.what());
      }
      if (!type.AssetSet(value, asset)) Bad(field, "asset '" + Quoted(j.get<std::string>()) + "' is not a " + type.cppName);
      return;
    }
    case FieldKind::List: {
      if (!j.is_array()) Bad(field, "expected a list, got " + Describe(j));
      // Fresh elements: a record written over an old one must not keep fields the JSON leaves out.
      type.ListResize(value, 0);
      type.ListResize(value, j.size());
      // Items add their index to the path: a bad "size" in the second item of "waves" is reported
      // as "waves[1].size".
      for (std::size_t i = 0; i < j.size(); ++i)
        ValueFromJson(*type.element, type.ListAt(value, i), j[i], refs, field + "[" + std::to_string(i) + "]");
      return;
    }
    case FieldKind::Record: {
      // Only shared records can be absent, so null is accepted for them alone; for other records
      // it falls through to the object check and fails.
      if (j.is_null() && type.recordShared) {
        type.RecordReset(value);
        return;
      }
      if (!j.is_object()) Bad(field, "expected an object of " + type.record->name + " fields, got " + Describe(j));
      void* rec = type.RecordGet(value);
      // An existing record is filled in place, so keys missing from the JSON keep their current
      // values. Only an absent one is created first.
      if (!rec) rec = type.RecordMake(value);
      for (auto& [key, v] : j.items()) {
        const FieldDesc* f = type.record->FindField(key);
        if (!f) Bad(field + "." + key, "unknown field of " + type.record->name);
        FieldFromJson(*f, rec, v, refs, field + "." + key);
      }
      return;
    }
    case FieldKind::Arg:
      // Lists and objects are refused before ArgFromJson sees them, so the error carries this
      // field's path.
      if (j.is_array() || j.is_object()) Bad(field, "expected null, a number, true/false or a string, got " + Describe(j));
      *static_cast<HandlerArg*>(value) = ArgFromJson(j);
      return;
  }
}

// Checks the limit before anything is stored, then hands over to ValueFromJson. A negative atMost
// means no limit. With atMost 3, the integer 4 or a list of four items is refused, and 3 passes.
// Values of the wrong JSON kind skip these tests and get their error from ValueFromJson.
void FieldFromJson(const FieldDesc& f, void* owner, const json& j, RefResolver& refs, const std::string& fieldPath) {
  if (f.atMost >= 0) {
    if (f.type->kind == FieldKind::Int && j.is_number() && IntFromJson(j, fieldPath) > f.atMost) {
      Bad(fieldPath, NumberText(j) + " is more than the " + std::to_string(f.atMost) + " this field takes");
    }
    if (f.type->kind == FieldKind::List && j.is_array() && j.size() > static_cast<std::size_t>(f.atMost)) {
      Bad(fieldPath, "a list of " + std::to_string(j.size()) + " is more than the " + std::to_string(f.atMost) +
                         " this field takes");
    }
  }
  ValueFromJson(*f.type, f.In(owner), j, refs, fieldPath);
}

json FieldsToJson(const TypeDescription& type, const void* self) {
  json out = json::object();
  for (auto& f : type.fields) out[f.name] = ValueToJson(*f.type, f.In(self), f.ByText());
  return out;
}

HandlerArg ArgFromJson(const json& j) {
  if (j.is_null()) return {};
  if (j.is_boolean()) return j.get<bool>();
  // Integers are tested before numbers in general, since is_number() covers both: 3 becomes an int
  // argument and 3.0 a float.
  if (j.is_number_integer()) return IntFromJson(j, "argument");
  if (j.is_number()) return FloatFromJson(j, "argument");
  if (j.is_string()) return j.get<std::string>();
  throw InvalidArgumentError("a handler argument is a number, true/false or a string, not " + Describe(j));
}

}  // namespace tarmac
