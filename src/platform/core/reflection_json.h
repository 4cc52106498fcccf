#pragma once
// Reflected values to and from JSON: the one converter behind scene files, the runner's `set`
// action and the state dump.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/reflection.h"

namespace tarmac {

class Asset;
class Component;
class Engine;
class GameObject;

// A value that does not fit its field. `field` is the path of the field inside its component
// ("groups[2].segment"); what() says what was wrong.
class FieldError : public std::runtime_error {
 public:
  FieldError(std::string field, const std::string& message)
      : std::runtime_error(message), field(std::move(field)) {}
  std::string field;
};

// Turns the names found in data into objects: object paths and asset paths.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  // nullptr when nothing has that path.
  virtual GameObject* FindObject(std::string_view path) = 0;
  // Throws std::runtime_error with a clear message when the asset cannot be had.
  virtual std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index type) = 0;
};

// Resolves object paths among the loaded scenes of an engine; refuses assets.
class SceneObjectResolver : public RefResolver {
 public:
  explicit SceneObjectResolver(Engine& e) : engine_(e) {}
  GameObject* FindObject(std::string_view path) override;
  std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index type) override;

 private:
  Engine& engine_;
};

// A float as the shortest decimal that reads back as the same float (0.3f prints as 0.3).
nlohmann::json FloatToJson(float value);

// Numbers that must fit their field: an integer of the int range, a float of the float range.
// Throw FieldError naming `fieldPath` otherwise, never wrap or round to infinity.
int IntFromJson(const nlohmann::json& j, const std::string& fieldPath);
float FloatFromJson(const nlohmann::json& j, const std::string& fieldPath);

nlohmann::json ValueToJson(const FieldType& type, const void* value, bool byText = false);
// Throws FieldError naming `fieldPath` (extended for list items and record fields).
void ValueFromJson(const FieldType& type, void* value, const nlohmann::json& j, RefResolver& refs,
                   const std::string& fieldPath);

// One described field of `owner` (as its own type), within the field's limits.
void FieldFromJson(const FieldDesc& f, void* owner, const nlohmann::json& j, RefResolver& refs,
                   const std::string& fieldPath);

// Every reflected field of a component or record, run-time ones included.
nlohmann::json FieldsToJson(const TypeDescription& type, const void* self);

// Reads or writes one field by name. Writing a field of a behaviour while the game runs calls
// its OnEditedAtRunTime. Unknown names throw InvalidArgumentError; bad values FieldError.
nlohmann::json ReadField(Component& c, std::string_view name);
void WriteField(Component& c, std::string_view name, const nlohmann::json& value, RefResolver& refs);

// Static fields by "Class.field".
nlohmann::json ReadStatic(std::string_view qualifiedName);
void WriteStatic(std::string_view qualifiedName, const nlohmann::json& value, RefResolver& refs);
// Every static field of every registered type, as "Class.field": value.
nlohmann::json AllStaticsToJson();

// A handler argument from JSON (null, number, bool or string).
HandlerArg ArgFromJson(const nlohmann::json& j);

}  // namespace tarmac
