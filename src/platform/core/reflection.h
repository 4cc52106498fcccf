#pragma once
// Reflection: each class describes its fields, handlers and static fields once, in a static
// `Describe(TypeInfo<T>&)` next to the class. Scene loading, button bindings, calls scheduled by
// name, routines started by name and the state dump all read that one description.
//
//   void Load_Levels::Describe(TypeInfo<Load_Levels>& t) {
//     t.Field("loadingScreen", &Load_Levels::loadingScreen)
//      .Field("async", &Load_Levels::async, kRuntime)
//      .Handler("Home", &Load_Levels::Home);
//   }
//   TARMAC_REGISTER(Load_Levels)
//
// Field values are converted to and from JSON in reflection_json.h, which keeps the JSON
// library out of this widely included header.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/pointer_event.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/type_name.h"
#include "platform/math/math.h"

namespace tarmac {

class Component;
class GameObject;
class Behaviour;
class Asset;
struct TypeDescription;
template <class T>
class TypeInfo;

enum class FieldKind {
  Int, Float, Double, Bool, String, Enum,
  Vector2, Vector3, Vector4, Rotation, Color,
  ObjectRef,  // Ref<GameObject> or Ref<a component type>
  AssetRef,   // std::shared_ptr<an Asset type>: templates, meshes, clips
  List,       // std::vector<any field type>
  Record,     // a described plain struct, by value or by std::shared_ptr
  Arg,        // a HandlerArg: null, a number, true/false or a string (bound handler arguments)
};

// Flags of a field's description.
enum FieldFlags : unsigned {
  kPersisted = 0,
  kRuntime = 1,  // exists only at run time: not read from scene files, shown in the dump
  kByText = 2,   // a shared record named here by its text form, listed in full by its owner
};

struct EnumDescription {
  std::vector<std::pair<std::string, int>> values;
  const std::string* NameOf(int value) const {
    for (auto& [n, v] : values)
      if (v == value) return &n;
    return nullptr;
  }
  std::optional<int> ValueOf(std::string_view name) const {
    for (auto& [n, v] : values)
      if (n == name) return v;
    return std::nullopt;
  }
};

// How the values of one C++ type are read and written, without knowing the owner.
struct FieldType {
  FieldKind kind;
  std::string cppName;
  const EnumDescription* enumDesc = nullptr;   // Enum
  const FieldType* element = nullptr;          // List
  const TypeDescription* record = nullptr;     // Record
  bool recordShared = false;                   // Record held by std::shared_ptr
  std::type_index assetType = typeid(void);    // AssetRef
  std::string refTarget;                       // ObjectRef: "GameObject" or the component type

  explicit FieldType(FieldKind k, std::string name) : kind(k), cppName(std::move(name)) {}
  virtual ~FieldType() = default;

  virtual int EnumGet(const void*) const { return 0; }
  virtual void EnumSet(void*, int) const {}
  virtual std::size_t ListSize(const void*) const { return 0; }
  virtual void ListResize(void*, std::size_t) const {}
  virtual void* ListAt(void*, std::size_t) const { return nullptr; }
  virtual Object* RefGet(const void*) const { return nullptr; }
  virtual bool RefSet(void*, Object*) const { return false; }
  // From a game object named in a scene to what a field of this type refers to: the object
  // itself or its component of the field's type (nullptr when it has none).
  virtual Object* RefPick(GameObject&) const { return nullptr; }
  virtual std::shared_ptr<Asset> AssetGet(const void*) const { return nullptr; }
  virtual bool AssetSet(void*, std::shared_ptr<Asset>) const { return false; }
  // Records: the record itself (nullptr for an empty shared pointer), a fresh one, and text.
  virtual void* RecordGet(void* field) const { return field; }
  virtual void* RecordMake(void* field) const { return field; }
  virtual void RecordReset(void*) const {}
  virtual std::string RecordText(const void*) const { return {}; }
};

struct FieldDesc {
  std::string name;
  const FieldType* type = nullptr;
  unsigned flags = kPersisted;
  std::function<void*(void*)> address;  // from the owner (as its own type) to the member
  // The largest integer or list length that data (a scene file, a script) may give it; -1 for
  // no limit beyond the type's own.
  long long atMost = -1;

  bool IsRuntime() const { return (flags & kRuntime) != 0; }
  bool ByText() const { return (flags & kByText) != 0; }
  void* In(void* owner) const { return address(owner); }
  const void* In(const void* owner) const { return address(const_cast<void*>(owner)); }
};

using HandlerArg = std::variant<std::monostate, int, float, bool, std::string, PointerEventData>;
enum class ArgKind { None, Int, Float, Bool, String, Pointer };

struct HandlerDesc {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool isRoutine = false;
  // Calls the handler on `self` (the owner as its own type); a routine is started on `owner`.
  std::function<void(void* self, Component& owner, const HandlerArg&)> call;
};

struct StaticDesc {
  std::string name;  // the field's own name; the dump shows "Class.field"
  const FieldType* type = nullptr;
  void* address = nullptr;
};

struct TypeDescription {
  std::string name;
  std::type_index cppType = typeid(void);
  std::vector<FieldDesc> fields;
  std::vector<HandlerDesc> handlers;
  std::vector<StaticDesc> statics;
  std::function<std::shared_ptr<Component>()> create;      // null for records, abstract types
  std::function<bool(const Component&)> isInstance;        // component types only
  std::function<void*(Component&)> self;                   // component types only
  std::function<std::string(const void*)> toText;          // records with ToString()
  // Of a behaviour type: which of the frame callbacks it has its own body for (FrameCallback
  // bits), so the engine calls only those; every one when it cannot tell.
  unsigned frameCallbacks = ~0u;

  const FieldDesc* FindField(std::string_view n) const;
  const HandlerDesc* FindHandler(std::string_view n) const;
  const StaticDesc* FindStatic(std::string_view n) const;
};

// Names are the class names, nested classes joined with '.': "SplineFormer.LoftingGroup".
std::string ReflectedName(std::string_view cppName);

// Every component type known by name, for scene files, and every type with static fields.
class TypeRegistry {
 public:
  static void Add(const TypeDescription& desc);
  static const TypeDescription* Find(std::string_view name);
  static const std::vector<const TypeDescription*>& All();
};

// Converts a handler argument to the parameter type, or throws InvalidArgumentError.
int ArgToInt(const HandlerArg& a, std::string_view handler);
float ArgToFloat(const HandlerArg& a, std::string_view handler);
bool ArgToBool(const HandlerArg& a, std::string_view handler);
std::string ArgToString(const HandlerArg& a, std::string_view handler);
PointerEventData ArgToPointer(const HandlerArg& a, std::string_view handler);

// Defined with GameObject, so that reference fields need only its name here.
Object* GameObjectAsObject(GameObject& g);
Object* FindComponentOfType(GameObject& g, const TypeDescription& type);

// Starts a routine on a behaviour; defined with Behaviour so this header needs only its name.
void StartRoutineOn(Component& owner, Routine routine);

template <class T>
const TypeDescription& TypeOf();

namespace reflection_detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Target = T;
};
template <class T>
concept Described = requires(TypeInfo<T>& t) { T::Describe(t); };
template <class T>
struct IsAssetPtr : std::false_type {};
template <class T>
struct IsAssetPtr<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Asset, T>> {};
template <class T>
struct IsRecordPtr : std::false_type {};
template <class T>
struct IsRecordPtr<std::shared_ptr<T>> : std::bool_constant<Described<T> && !std::is_base_of_v<Asset, T>> {};
// A holder of its own that shares a described record as std::shared_ptr does: get(), a test
// for none, assignment of nullptr, and construction from a std::shared_ptr to the record. It
// says so with `element_type` and `static constexpr bool kSharesRecord = true`, and is then
// read and written as a std::shared_ptr field is.
template <class H>
concept SharesRecord = requires { typename H::element_type; } && H::kSharesRecord;
template <class T>
concept HasToString = requires(const T& t) {
  { t.ToString() } -> std::convertible_to<std::string>;
};
template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E* e) {
  { DescribeEnum(e) } -> std::convertible_to<EnumDescription>;
};

template <class M>
const FieldType& FieldTypeOf();

template <class E>
struct EnumType final : FieldType {
  EnumDescription names = DescribeEnum(static_cast<E*>(nullptr));
  EnumType() : FieldType(FieldKind::Enum, std::string(TypeNameOf<E>())) { enumDesc = &names; }
  int EnumGet(const void* f) const override { return static_cast<int>(*static_cast<const E*>(f)); }
  void EnumSet(void* f, int v) const override { *static_cast<E*>(f) = static_cast<E>(v); }
};

template <class E>
struct ListType final : FieldType {
  ListType() : FieldType(FieldKind::List, "list") { element = &FieldTypeOf<E>(); }
  std::size_t ListSize(const void* f) const override {
    return static_cast<const std::vector<E>*>(f)->size();
  }
  void ListResize(void* f, std::size_t n) const override { static_cast<std::vector<E>*>(f)->resize(n); }
  void* ListAt(void* f, std::size_t i) const override { return &(*static_cast<std::vector<E>*>(f))[i]; }
};

template <class T>
struct RefType final : FieldType {
  RefType() : FieldType(FieldKind::ObjectRef, std::string(TypeNameOf<T>())) {
    refTarget = ReflectedName(TypeNameOf<T>());
  }
  Object* RefGet(const void* f) const override { return static_cast<const Ref<T>*>(f)->Get(); }
  bool RefSet(void* f, Object* o) const override {
    T* t = o ? dynamic_cast<T*>(o) : nullptr;
    if (o && !t) return false;
    static_cast<Ref<T>*>(f)->Reset(t);
    return true;
  }
  Object* RefPick(GameObject& g) const override {
    if constexpr (std::is_same_v<T, GameObject>) {
      return GameObjectAsObject(g);
    } else {
      return FindComponentOfType(g, TypeOf<T>());
    }
  }
};

template <class A>
struct AssetType final : FieldType {
  AssetType() : FieldType(FieldKind::AssetRef, std::string(TypeNameOf<A>())) { assetType = typeid(A); }
  std::shared_ptr<Asset> AssetGet(const void* f) const override {
    return *static_cast<const std::shared_ptr<A>*>(f);
  }
  bool AssetSet(void* f, std::shared_ptr<Asset> a) const override {
    auto typed = std::dynamic_pointer_cast<A>(a);
    if (a && !typed) return false;
    *static_cast<std::shared_ptr<A>*>(f) = typed;
    return true;
  }
};

// A record field held by value, or (Shared) by `Holder`: a std::shared_ptr or a holder that
// shares records as one does.
template <class R, bool Shared, class Holder = std::shared_ptr<R>>
struct RecordType final : FieldType {
  RecordType() : FieldType(FieldKind::Record, std::string(TypeNameOf<R>())) {
    record = &TypeOf<R>();
    recordShared = Shared;
  }
  void* RecordGet(void* f) const override {
    if constexpr (Shared) return static_cast<Holder*>(f)->get();
    else return f;
  }
  void* RecordMake(void* f) const override {
    if constexpr (Shared && std::is_default_constructible_v<R>) {
      auto& p = *static_cast<Holder*>(f);
      p = Holder(std::make_shared<R>());
      return p.get();
    } else if constexpr (Shared) {
      throw InvalidArgumentError(cppName + " cannot be made from data");
    } else {
      return f;
    }
  }
  void RecordReset(void* f) const override {
    if constexpr (Shared) *static_cast<Holder*>(f) = nullptr;
  }
  std::string RecordText(const void* f) const override {
    if constexpr (HasToString<R>) {
      if constexpr (Shared) {
        auto& p = *static_cast<const Holder*>(f);
        return p ? p->ToString() : "null";
      } else {
        return static_cast<const R*>(f)->ToString();
      }
    }
    return {};
  }
};

template <class M>
const FieldType& FieldTypeOf() {
  if constexpr (std::is_same_v<M, int>) {
    static const FieldType t(FieldKind::Int, "int");
    return t;
  } else if constexpr (std::is_same_v<M, float>) {
    static const FieldType t(FieldKind::Float, "float");
    return t;
  } else if constexpr (std::is_same_v<M, double>) {
    static const FieldType t(FieldKind::Double, "double");
    return t;
  } else if constexpr (std::is_same_v<M, bool>) {
    static const FieldType t(FieldKind::Bool, "bool");
    return t;
  } else if constexpr (std::is_same_v<M, std::string>) {
    static const FieldType t(FieldKind::String, "string");
    return t;
  } else if constexpr (std::is_same_v<M, Vector2>) {
    static const FieldType t(FieldKind::Vector2, "Vector2");
    return t;
  } else if constexpr (std::is_same_v<M, Vector3>) {
    static const FieldType t(FieldKind::Vector3, "Vector3");
    return t;
  } else if constexpr (std::is_same_v<M, Vector4>) {
    static const FieldType t(FieldKind::Vector4, "Vector4");
    return t;
  } else if constexpr (std::is_same_v<M, Quaternion>) {
    static const FieldType t(FieldKind::Rotation, "Quaternion");
    return t;
  } else if constexpr (std::is_same_v<M, Color>) {
    static const FieldType t(FieldKind::Color, "Color");
    return t;
  } else if constexpr (std::is_same_v<M, HandlerArg>) {
    static const FieldType t(FieldKind::Arg, "argument");
    return t;
  } else if constexpr (DescribedEnum<M>) {
    static const EnumType<M> t;
    return t;
  } else if constexpr (IsVector<M>::value) {
    static const ListType<typename IsVector<M>::Element> t;
    return t;
  } else if constexpr (IsRef<M>::value) {
    static const RefType<typename IsRef<M>::Target> t;
    return t;
  } else if constexpr (IsAssetPtr<M>::value) {
    static const AssetType<typename IsSharedPtr<M>::Target> t;
    return t;
  } else if constexpr (IsRecordPtr<M>::value) {
    static const RecordType<typename IsSharedPtr<M>::Target, true> t;
    return t;
  } else if constexpr (SharesRecord<M>) {
    static const RecordType<typename M::element_type, true, M> t;
    return t;
  } else if constexpr (Described<M>) {
    static const RecordType<M, false> t;
    return t;
  } else {
    static_assert(sizeof(M) == 0, "this member type cannot be reflected");
  }
}

template <class A>
struct ArgOf;
template <>
struct ArgOf<void> {
  static constexpr ArgKind kKind = ArgKind::None;
};
template <>
struct ArgOf<int> {
  static constexpr ArgKind kKind = ArgKind::Int;
  static int From(const HandlerArg& a, std::string_view h) { return ArgToInt(a, h); }
};
template <>
struct ArgOf<float> {
  static constexpr ArgKind kKind = ArgKind::Float;
  static float From(const HandlerArg& a, std::string_view h) { return ArgToFloat(a, h); }
};
template <>
struct ArgOf<bool> {
  static constexpr ArgKind kKind = ArgKind::Bool;
  static bool From(const HandlerArg& a, std::string_view h) { return ArgToBool(a, h); }
};
template <>
struct ArgOf<PointerEventData> {
  static constexpr ArgKind kKind = ArgKind::Pointer;
  static PointerEventData From(const HandlerArg& a, std::string_view h) { return ArgToPointer(a, h); }
};
template <>
struct ArgOf<std::string> {
  static constexpr ArgKind kKind = ArgKind::String;
  static std::string From(const HandlerArg& a, std::string_view h) { return ArgToString(a, h); }
};

}  // namespace reflection_detail

// The builder handed to a class's Describe function.
template <class T>
class TypeInfo {
 public:
  explicit TypeInfo(TypeDescription& d) : desc_(d) {}

  template <class M, class C>
    requires std::is_base_of_v<C, T>
  TypeInfo& Field(std::string name, M C::*member, unsigned flags = kPersisted) {
    FieldDesc f;
    f.name = std::move(name);
    f.type = &reflection_detail::FieldTypeOf<M>();
    f.flags = flags;
    f.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
    Replace(desc_.fields, std::move(f));
    return *this;
  }

  // Limits the field described last: data giving a larger integer, or a longer list, is refused.
  TypeInfo& AtMost(long long most) {
    if (!desc_.fields.empty()) desc_.fields[lastField_].atMost = most;
    return *this;
  }

  // Shorthand for a field that exists only at run time.
  template <class M, class C>
  TypeInfo& RuntimeField(std::string name, M C::*member, unsigned flags = 0) {
    return Field(std::move(name), member, flags | kRuntime);
  }

  template <class M>
  TypeInfo& Static(std::string name, M* variable) {
    desc_.statics.push_back({std::move(name), &reflection_detail::FieldTypeOf<M>(), variable});
    return *this;
  }

  // A public handler: a method with no argument or one int, float, bool, string or pointer
  // event. A method that returns a Routine is started as a routine on the object.
  template <class R, class C>
  TypeInfo& Handler(std::string name, R (C::*method)()) {
    HandlerDesc h = Make<R>(std::move(name), ArgKind::None);
    h.call = [method](void* self, Component& owner, const HandlerArg&) {
      Finish<R>(owner, [&] { return (static_cast<T*>(self)->*method)(); });
    };
    desc_.handlers.push_back(std::move(h));
    return *this;
  }
  template <class R, class C, class A>
  TypeInfo& Handler(std::string name, R (C::*method)(A)) {
    using Arg = std::remove_cvref_t<A>;
    using Conv = reflection_detail::ArgOf<Arg>;
    HandlerDesc h = Make<R>(name, Conv::kKind);
    h.call = [method, name](void* self, Component& owner, const HandlerArg& a) {
      Arg value = Conv::From(a, name);
      Finish<R>(owner, [&] { return (static_cast<T*>(self)->*method)(value); });
    };
    desc_.handlers.push_back(std::move(h));
    return *this;
  }

  // Fields, handlers and statics of a base class, described by the base's own Describe.
  template <class B>
    requires std::is_base_of_v<B, T>
  TypeInfo& Base() {
    TypeInfo<B> base(desc_);
    B::Describe(base);
    return *this;
  }

 private:
  template <class R>
  static HandlerDesc Make(std::string name, ArgKind arg) {
    HandlerDesc h;
    h.name = std::move(name);
    h.arg = arg;
    h.isRoutine = std::is_same_v<R, Routine>;
    return h;
  }
  template <class R, class F>
  static void Finish(Component& owner, F&& f) {
    if constexpr (std::is_same_v<R, Routine>) {
      StartRoutineOn(owner, f());
    } else {
      f();
    }
  }
  // A derived class may describe a base's field again (e.g. to mark it run-time).
  void Replace(std::vector<FieldDesc>& fields, FieldDesc f) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name == f.name) {
        fields[i] = std::move(f);
        lastField_ = i;
        return;
      }
    }
    lastField_ = fields.size();
    fields.push_back(std::move(f));
  }

  TypeDescription& desc_;
  std::size_t lastField_ = 0;
};

// The frame callbacks of a behaviour, one bit each.
enum FrameCallback : unsigned { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

namespace reflection_detail {
// A bit for each callback that T (or a class between it and B) declares again; a callback it
// cannot be asked about (declared private) counts as declared.
template <class B, class T>
constexpr unsigned FrameCallbacksOf() {
  unsigned bits = 0;
  if constexpr (requires { &T::Update; }) {
    if constexpr (!std::is_same_v<decltype(&T::Update), void (B::*)()>) bits |= kUpdate;
  } else {
    bits |= kUpdate;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (B::*)()>) bits |= kLateUpdate;
  } else {
    bits |= kLateUpdate;
  }
  if constexpr (requires { &T::FixedUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (B::*)()>) bits |= kFixedUpdate;
  } else {
    bits |= kFixedUpdate;
  }
  return bits;
}

template <class T>
TypeDescription BuildDescription() {
  TypeDescription d;
  d.name = ReflectedName(TypeNameOf<T>());
  d.cppType = typeid(T);
  if constexpr (std::is_base_of_v<Component, T>) {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      d.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    }
    d.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    d.self = [](Component& c) -> void* { return static_cast<T*>(&c); };
    if constexpr (std::is_base_of_v<Behaviour, T>) d.frameCallbacks = FrameCallbacksOf<Behaviour, T>();
  }
  if constexpr (HasToString<T>) {
    d.toText = [](const void* p) { return static_cast<const T*>(p)->ToString(); };
  }
  TypeInfo<T> info(d);
  T::Describe(info);
  return d;
}
}  // namespace reflection_detail

template <class T>
const TypeDescription& TypeOf() {
  static const TypeDescription desc = reflection_detail::BuildDescription<T>();
  return desc;
}

}  // namespace tarmac

// Registers a described class by its name, so scene files can create it and the dump lists its
// static fields. Use once, in the class's .cpp file, at namespace scope inside `tarmac`.
#define TARMAC_REGISTER(Type) \
  static const bool kRegistered_##Type = (::tarmac::TypeRegistry::Add(::tarmac::TypeOf<Type>()), true);
