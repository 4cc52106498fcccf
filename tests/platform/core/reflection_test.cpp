// Fields, handlers and statics reached by name, and their JSON round trips.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/asset.h"
#include "platform/core/engine.h"
#include "platform/core/reflection_json.h"

namespace tarmac {
namespace {

// The jump to 5 makes the value of Fast differ from its position in the list, so mixing up the two
// would show.
enum class Mode { Off, Slow, Fast = 5 };
// The unnamed pointer is only a tag that selects the overload for Mode; its value is not used.
EnumDescription DescribeEnum(Mode*) { return {{{"Off", 0}, {"Slow", 1}, {"Fast", 5}}}; }

// A plain described struct, not a component, used as a list element and behind shared pointers.
// ToString supplies the text that a kByText field reads back as.
struct Checkpoint {
  std::string label;
  Vector3 offset;
  std::string ToString() const { return "checkpoint " + label; }
  static void Describe(TypeInfo<Checkpoint>& t) { t.Field("label", &Checkpoint::label).Field("offset", &Checkpoint::offset); }
};

// Gathers scalars, vectors, references, lists and nested structs in one component, so the JSON
// conversion of each can be tried by field name.
class Sample : public Behaviour {
 public:
  int count = 1;
  float speed = 2.5f;
  double precise = 0.125;
  bool on = false;
  std::string title = "t";
  Mode mode = Mode::Off;
  Vector2 uv;
  Vector3 where;
  Vector4 tangent;
  Quaternion turn;
  Color tint = Color::white();
  Ref<GameObject> target;
  Ref<Transform> pivot;
  std::vector<int> numbers;
  std::vector<Ref<GameObject>> others;
  std::vector<Checkpoint> checkpoints;
  std::shared_ptr<Checkpoint> shared;
  std::shared_ptr<Checkpoint> named;  // listed elsewhere, named here by its text
  int _frames = 0;
  int edits = 0;
  std::string lastCall;
  static int counter;

  void Reset() { lastCall = "Reset"; }
  void SetCount(int n) { count = n; }
  void Scale(float f) { speed *= f; }
  void Toggle(bool b) { on = b; }
  void Rename(const std::string& s) { title = s; }
  // Counts how often a write by name reported an edit.
  void OnEditedAtRunTime() override { ++edits; }

  // Only what is listed here can be reached by name, so lastCall and edits stay out of reach.
  // "named" accepts a JSON object but reads back as text, and "_frames" is marked as a run-time
  // field.
  static void Describe(TypeInfo<Sample>& t) {
    t.Field("count", &Sample::count)
        .Field("speed", &Sample::speed)
        .Field("precise", &Sample::precise)
        .Field("on", &Sample::on)
        .Field("title", &Sample::title)
        .Field("mode", &Sample::mode)
        .Field("uv", &Sample::uv)
        .Field("where", &Sample::where)
        .Field("tangent", &Sample::tangent)
        .Field("turn", &Sample::turn)
        .Field("tint", &Sample::tint)
        .Field("target", &Sample::target)
        .Field("pivot", &Sample::pivot)
        .Field("numbers", &Sample::numbers)
        .Field("others", &Sample::others)
        .Field("checkpoints", &Sample::checkpoints)
        .Field("shared", &Sample::shared)
        .Field("named", &Sample::named, kByText)
        .RuntimeField("_frames", &Sample::_frames)
        .Static("counter", &Sample::counter)
        .Handler("Reset", &Sample::Reset)
        .Handler("SetCount", &Sample::SetCount)
        .Handler("Scale", &Sample::Scale)
        .Handler("Toggle", &Sample::Toggle)
        .Handler("Rename", &Sample::Rename);
  }
};
int Sample::counter = 3;
TARMAC_REGISTER(Sample)

using nlohmann::json;

class ReflectionTest : public ::testing::Test {
 protected:
  // Builds the small scene that the paths in the tests refer to: "Holder" carries the Sample, and
  // "A" has a child reached as "A/Arm". The engine is declared before refs because members are
  // initialised in that order and refs is built from the engine.
  ReflectionTest() : refs(engine) {
    obj = engine.CreateGameObject("Holder");
    sample = obj->AddComponent<Sample>();
    GameObject* a = engine.CreateGameObject("A");
    engine.CreateGameObject("Arm", &a->transform());
  }
  Engine engine;
  SceneObjectResolver refs;
  GameObject* obj;
  Sample* sample;
};

TEST_F(ReflectionTest, EveryKindOfFieldRoundTripsThroughJson) {
  const json values = {
      {"count", 7},
      {"speed", -1.5},
      {"precise", 0.1},
      {"on", true},
      {"title", "quote \" and ; semicolon"},
      {"mode", "Fast"},
      {"uv", {0.25, 0.75}},
      {"where", {1, 2, 3}},
      {"tangent", {0, 0, 1, -1}},
      {"turn", {0, 90, 0}},
      {"tint", {0.5, 0.25, 1, 0.5}},
      {"target", "A/Arm"},
      {"pivot", "A"},
      {"numbers", {3, 1, 2}},
      {"others", {"A", nullptr, "A/Arm"}},
      {"checkpoints", {{{"label", "one"}, {"offset", {0, 1, 0}}}, {{"label", "two"}, {"offset", {0, 0, 0}}}}},
      {"shared", {{"label", "s"}, {"offset", {1, 1, 1}}}},
      {"named", {{"label", "n"}}},
  };
  for (auto& [name, value] : values.items()) {
    // Each value is written and read straight back through the same name, and the kind of value
    // decides how the two are compared.
    WriteField(*sample, name, value, refs);
    json back = ReadField(*sample, name);
    if (name == "named") {
      EXPECT_EQ(back, "checkpoint n");
    } else if (value.is_array() && !value.empty() && value[0].is_number()) {
      // Number lists are compared within a tolerance because they pass through float. "turn" is
      // also converted: it is written as three angles but held as a Quaternion, so 90 may come
      // back slightly off.
      ASSERT_EQ(back.size(), value.size()) << name;
      for (std::size_t i = 0; i < value.size(); ++i) EXPECT_NEAR(back[i].get<double>(), value[i].get<double>(), 1e-4) << name;
    } else if (name == "speed" || name == "precise") {
      EXPECT_NEAR(back.get<double>(), value.get<double>(), 1e-6) << name;
    } else {
      // Exact comparison works for the nested offsets too, since nlohmann treats the integer 1 and
      // the float 1.0 as equal.
      EXPECT_EQ(back, value) << name;
    }
  }
  EXPECT_EQ(sample->mode, Mode::Fast);
  EXPECT_EQ(sample->pivot.Get(), &engine.Find("A")->transform());
  EXPECT_EQ(sample->checkpoints[1].label, "two");
}

TEST_F(ReflectionTest, EnumsReadByNameOrValue) {
  // A number is accepted on writing, but reading gives the name back.
  WriteField(*sample, "mode", 1, refs);
  EXPECT_EQ(sample->mode, Mode::Slow);
  EXPECT_EQ(ReadField(*sample, "mode"), "Slow");
}

// "field" is the name written to, while "where" is the path the error must report, which is longer
// when the fault lies inside a list or struct.
struct BadValue {
  const char* field;
  json value;
  const char* where;
  const char* message;
};

TEST_F(ReflectionTest, ValuesOfTheWrongKindNameTheFieldAndTheProblem) {
  // Values are not coerced: 1.5 is not cut down to an integer and 1 does not pass for true. In the
  // list "A", 5 the first item resolves and the second fails, so the error names others[1],
  // counting from zero.
  const BadValue cases[] = {
      {"count", "seven", "count", "expected an integer, got a string"},
      {"count", 1.5, "count", "expected an integer, got a number"},
      {"on", 1, "on", "expected true or false, got a number"},
      {"where", json{1, 2}, "where", "expected [x, y, z], got a list of 2"},
      {"tint", json{1, "red", 0}, "tint", "expected a colour [r, g, b] or [r, g, b, a], found a string in it"},
      {"mode", "Warp", "mode", "unknown Mode value 'Warp'"},
      {"target", "A/Leg", "target", "no object at path 'A/Leg'"},
      {"others", json{"A", 5}, "others[1]", "expected an object path or null, got a number"},
      {"checkpoints", json{{{"lable", "x"}}}, "checkpoints[0].lable", "unknown field of Checkpoint"},
  };
  for (const auto& c : cases) {
    try {
      WriteField(*sample, c.field, c.value, refs);
      // Reached only if the write did not throw. It records a failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << c.field << " accepted " << c.value.dump();
    } catch (const FieldError& e) {
      EXPECT_EQ(e.field, c.where);
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_THROW(WriteField(*sample, "missing", 1, refs), InvalidArgumentError);
}

TEST_F(ReflectionTest, ComponentReferenceNeedsThatComponentOnTheObject) {
  auto* other = engine.CreateGameObject("Other");
  (void)other;
  class Needy : public Behaviour {
   public:
    Ref<Sample> sample;
    static void Describe(TypeInfo<Needy>& t) { t.Field("sample", &Needy::sample); }
  };
  auto* n = obj->AddComponent<Needy>();
  // The path names an object, and the field's type decides which component is taken from it, here
  // the Sample on "Holder". "Other" exists but has no Sample, so the later write fails with a
  // message about the component and not about the path.
  WriteField(*n, "sample", "Holder", refs);
  EXPECT_EQ(n->sample.Get(), sample);
  EXPECT_EQ(ReadField(*n, "sample"), "Holder");
  try {
    WriteField(*n, "sample", "Other", refs);
    ADD_FAILURE();
  } catch (const FieldError& e) {
    EXPECT_STREQ(e.what(), "object 'Other' has no Sample");
  }
}

TEST_F(ReflectionTest, HandlersTakeTheirArgumentByKind) {
  const TypeDescription& t = sample->Type();
  // Handlers are called through an untyped pointer, so the type description has to turn the
  // component into the pointer they expect.
  void* self = t.self(*sample);
  t.FindHandler("Reset")->call(self, *sample, {});
  t.FindHandler("SetCount")->call(self, *sample, 4);
  t.FindHandler("Scale")->call(self, *sample, 2);  // an integer argument to a float handler
  t.FindHandler("Toggle")->call(self, *sample, true);
  t.FindHandler("Rename")->call(self, *sample, std::string("x"));
  EXPECT_EQ(sample->lastCall, "Reset");
  EXPECT_EQ(sample->count, 4);
  EXPECT_FLOAT_EQ(sample->speed, 5.0f);
  EXPECT_TRUE(sample->on);
  EXPECT_EQ(sample->title, "x");
  // Arguments are not converted from text, so "4" is refused for an integer, and 1 is refused for
  // a bool.
  EXPECT_THROW(t.FindHandler("SetCount")->call(self, *sample, std::string("4")), InvalidArgumentError);
  EXPECT_THROW(t.FindHandler("Toggle")->call(self, *sample, 1), InvalidArgumentError);
}

TEST_F(ReflectionTest, StaticsAndRunTimeFieldsAreReflected) {
  EXPECT_EQ(ReadStatic("Sample.counter"), 3);
  // Writes to the C++ variable itself, as the next check shows. Statics are addressed by type
  // name, a dot and the static's name; an unknown type and an unknown static both throw.
  WriteStatic("Sample.counter", 9, refs);
  EXPECT_EQ(Sample::counter, 9);
  EXPECT_EQ(AllStaticsToJson()["Sample.counter"], 9);
  EXPECT_THROW(ReadStatic("Sample.nothing"), InvalidArgumentError);
  EXPECT_THROW(ReadStatic("Nobody.counter"), InvalidArgumentError);
  EXPECT_TRUE(sample->Type().FindField("_frames")->IsRuntime());
  EXPECT_FALSE(sample->Type().FindField("count")->IsRuntime());
}

TEST_F(ReflectionTest, SettingAFieldWhileRunningCallsTheEditCallbackOnlyWhilePlaying) {
  WriteField(*sample, "count", 2, refs);
  EXPECT_EQ(sample->edits, 1);
  // The engine starts out playing, which is why the first write counted as an edit. After this the
  // second write leaves the count at 1.
  engine.SetPlaying(false);
  WriteField(*sample, "count", 3, refs);
  EXPECT_EQ(sample->edits, 1);
}

TEST_F(ReflectionTest, DestroyedReferencePrintsAsNull) {
  WriteField(*sample, "target", "A", refs);
  engine.DestroyImmediate(engine.Find("A"));
  EXPECT_FALSE(sample->target.IsSet());
  EXPECT_EQ(ReadField(*sample, "target"), nullptr);
  // "pivot" was never set, so an unset reference and one whose object was destroyed both read as
  // null.
  EXPECT_EQ(ReadField(*sample, "pivot"), nullptr);
}

TEST(RefTest, UnsetReferenceThrowsMissingReferenceOnUse) {
  Ref<GameObject> empty;
  EXPECT_FALSE(empty.IsSet());
  EXPECT_EQ(empty.Get(), nullptr);
  // Get hands back null quietly, whereas the arrow operator throws when there is nothing to point
  // to.
  EXPECT_THROW(empty->SetActive(true), MissingReferenceError);
  EXPECT_TRUE(empty == nullptr);
}

TEST(RefTest, AssetPointersFollowTheSameRule) {
  auto a = std::make_shared<Asset>();
  EXPECT_TRUE(IsSet(a));
  // The shared pointer still holds the asset after this, so IsSet has to look at the asset's state
  // as well as at the pointer.
  a->Destroy();
  EXPECT_FALSE(IsSet(a));
  EXPECT_FALSE(IsSet(std::shared_ptr<Asset>()));
}

TEST(ReflectedNameTest, NestedClassesJoinWithADot) {
  EXPECT_EQ(ReflectedName("SplineFormer::LoftingGroup"), "SplineFormer.LoftingGroup");
  // The enclosing namespaces are left out of the name, though Checkpoint sits in two of them.
  EXPECT_EQ(TypeOf<Checkpoint>().name, "Checkpoint");
}

}  // namespace
}  // namespace tarmac
