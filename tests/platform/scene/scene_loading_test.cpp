// Scene and template files: building, references by path, load errors, and loads by build index.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/asset.h"
#include "platform/scene/object_template.h"
#include "platform/scene/scene_manager.h"
#include "support/temp_dir.h"

namespace tarmac {
namespace {

// Writes small JSON scenes, templates and build lists into a temporary directory, loads them
// through the engine's SceneManager, and checks either the objects that result or the text of the
// error. Wiring is the component those files name: Describe lists its fields of several kinds, and
// Awake records what was filled in by then. The Now calls have replaced the scene when they
// return, whereas LoadScene and LoadSceneAsync take effect only as engine.Step runs frames. Most
// failures are driven from tables, matching the start of a SceneLoadError's message after the file
// path.
class Wiring : public Behaviour {
 public:
  Ref<GameObject> other;
  Ref<Transform> pivot;
  Ref<Wiring> peer;
  std::shared_ptr<ObjectTemplate> prefab;
  int number = 0;
  float ratio = 0;
  // Starts at -1 so three outcomes can be told apart: -1 means Awake never ran, 0 that it ran
  // before `number` was filled, and the file's value that the order was right.
  int awakeSawNumber = -1;
  bool awakeSawPeer = false;
  int _runtime = 0;
  // Takes its copies at the moment of waking, because looking at the fields after the load could
  // not show whether they were filled before or after Awake.
  void Awake() override {
    awakeSawNumber = number;
    awakeSawPeer = peer.IsSet();
  }
  // The strings are the keys a scene file uses and appear in error messages as 'Wiring.number'.
  // `_runtime` is registered too, but as a run-time field, so a file that sets it gets a message
  // of its own instead of "unknown field".
  static void Describe(TypeInfo<Wiring>& t) {
    t.Field("other", &Wiring::other)
        .Field("pivot", &Wiring::pivot)
        .Field("peer", &Wiring::peer)
        .Field("prefab", &Wiring::prefab)
        .Field("number", &Wiring::number)
        .Field("ratio", &Wiring::ratio)
        .RuntimeField("_runtime", &Wiring::_runtime);
  }
};
TARMAC_REGISTER(Wiring)

class SceneLoadingTest : public ::testing::Test {
 protected:
  SceneManager& scenes() { return SceneManager::Of(engine); }
  // `objects` is the inside of the list: one or more JSON objects separated by commas, without the
  // brackets. Returns the path to load. The table tests reuse one name, so each call replaces the
  // text of the last.
  std::string WriteScene(const std::string& name, const std::string& objects) {
    return dir.Write(name, "{ \"objects\": [" + objects + "] }");
  }
  // Declared before the engine, so the engine is destroyed first and the directory object outlives
  // whatever was loaded from it.
  testing::TempDir dir;
  Engine engine;
};

// A comes first in the file yet refers to B and B/C, so its references can be resolved only once
// the objects after it have been built.
TEST_F(SceneLoadingTest, BuildsTheHierarchyAndFillsReferencesBeforeAwake) {
  // Must be on disk before the scene loads: the "@templates/crate.json" reference is followed
  // during the load, and a missing asset makes the load fail.
  dir.Write("templates/crate.json", R"({ "name": "Crate", "children": [ { "name": "Lid" } ] })");
  std::string file = WriteScene("level.json", R"(
    { "name": "A", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [ { "type": "Wiring", "other": "B/C", "pivot": "B", "peer": "B/C", "number": 5,
                        "prefab": "@templates/crate.json" } ],
      "children": [ { "name": "Hidden", "active": false } ] },
    { "name": "B", "children": [ { "name": "C", "components": [ { "type": "Wiring", "enabled": false } ] } ] })");
  Scene& s = scenes().LoadSceneFileNow(file);
  // The scene takes its name from the file name without the extension.
  EXPECT_EQ(s.name, "level");
  // Only A and B count as roots; Hidden and C hang below them.
  ASSERT_EQ(s.rootCount(), 2);
  GameObject* a = s.roots()[0];
  EXPECT_EQ(a->tag, "Player");
  EXPECT_EQ(a->layer, 3);
  EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3);
  EXPECT_FALSE(a->transform().Find("Hidden")->gameObject().activeSelf());
  auto* w = a->GetComponent<Wiring>();
  GameObject* c = &s.roots()[1]->transform().GetChild(0).gameObject();
  // The type of the field decides what a path yields: "B/C" gives the object for `other` but that
  // object's Wiring for `peer`, and "B" gives a Transform for `pivot`. C's Wiring is disabled and
  // is still found.
  EXPECT_EQ(w->other.Get(), c);
  EXPECT_EQ(w->pivot.Get(), &s.roots()[1]->transform());
  EXPECT_EQ(w->peer.Get(), c->GetComponent<Wiring>());
  EXPECT_FALSE(c->GetComponent<Wiring>()->enabled());
  EXPECT_EQ(w->awakeSawNumber, 5);
  EXPECT_TRUE(w->awakeSawPeer);
  ASSERT_TRUE(IsSet(w->prefab));

  GameObject* copy = Instantiate(engine, w->prefab, {4, 0, 0}, Quaternion::Euler(0, 180, 0));
  EXPECT_EQ(copy->name, "Crate");
  EXPECT_EQ(copy->transform().position(), (Vector3{4, 0, 0}));
  EXPECT_NE(copy->transform().Find("Lid"), nullptr);
  EXPECT_EQ(copy->scene(), &engine.ActiveScene());
}

TEST_F(SceneLoadingTest, TemplatePathsStartBelowTheRootAndTheEmptyPathIsTheRoot) {
  dir.Write("car.json", R"({ "name": "Car", "components": [ { "type": "Wiring", "other": "", "pivot": "Wheels/Front" } ],
                            "children": [ { "name": "Wheels", "children": [ { "name": "Front" } ] } ] })");
  std::string file = WriteScene("s.json", R"({ "name": "Spawner", "components": [ { "type": "Wiring", "prefab": "@car.json" } ] })");
  scenes().LoadSceneFileNow(file);
  auto* spawner = engine.Find("Spawner")->GetComponent<Wiring>();
  GameObject* car = Instantiate(engine, spawner->prefab, {}, Quaternion::identity());
  auto* w = car->GetComponent<Wiring>();
  // The references point into this new copy: "" gives the Car just created and "Wheels/Front" its
  // own wheel. In a scene file the same wheel's path would begin with the root's name.
  EXPECT_EQ(w->other.Get(), car);
  EXPECT_EQ(w->pivot.Get(), car->transform().Find("Wheels/Front"));
}

// One refused scene. `message` need only be the start of what follows the file path, so a row may
// stop early, as the missing asset row does after naming the field.
struct BrokenScene {
  const char* what;
  const char* objects;
  const char* message;  // after the file name
};

TEST_F(SceneLoadingTest, LoadErrorsNameTheFileTheObjectAndTheFieldAndChangeNothing) {
  // The number rows are picked so that a careless conversion would look valid: cut to 32 bits,
  // 4294967296 becomes layer 0, 4294967297 becomes 1 and -2147483649 becomes 2147483647. 1e308 and
  // -1e39 fit a double but lie beyond a float's largest value, about 3.4e38.
  const BrokenScene cases[] = {
      {"misspelt field", R"({ "name": "Canvas", "children": [ { "name": "OK", "components": [ { "type": "Wiring", "numbr": 1 } ] } ] })",
       ": object 'Canvas/OK': field 'Wiring.numbr': unknown field of Wiring"},
      {"unknown type", R"({ "name": "A", "components": [ { "type": "Wirring" } ] })",
       ": object 'A': field 'type': unknown component type 'Wirring'"},
      {"unknown path", R"({ "name": "A", "components": [ { "type": "Wiring", "other": "Nowhere/Else" } ] })",
       ": object 'A': field 'Wiring.other': no object at path 'Nowhere/Else'"},
      {"wrong kind", R"({ "name": "A", "components": [ { "type": "Wiring", "number": "five" } ] })",
       ": object 'A': field 'Wiring.number': expected an integer, got a string"},
      {"component missing on target", R"({ "name": "A", "components": [ { "type": "Wiring", "peer": "B" } ] }, { "name": "B" })",
       ": object 'A': field 'Wiring.peer': object 'B' has no Wiring"},
      {"run-time field", R"({ "name": "A", "components": [ { "type": "Wiring", "_runtime": 1 } ] })",
       ": object 'A': field 'Wiring._runtime': exists only at run time and cannot be set in a file"},
      {"unknown object key", R"({ "name": "A", "positon": [0, 0, 0] })", ": object 'A': field 'positon': unknown object key"},
      {"missing asset", R"({ "name": "A", "components": [ { "type": "Wiring", "prefab": "@nothing.json" } ] })",
       ": object 'A': field 'Wiring.prefab': "},
      // Numbers that do not fit their field are refused, never wrapped or rounded to infinity.
      {"layer beyond 32 bits", R"({ "name": "A", "layer": 4294967296 })",
       ": object 'A': field 'layer': expected a layer number from 0 to 31, got 4294967296"},
      {"integer beyond 32 bits", R"({ "name": "A", "components": [ { "type": "Wiring", "number": 4294967297 } ] })",
       ": object 'A': field 'Wiring.number': 4294967297 is outside the integer range -2147483648 to 2147483647"},
      {"whole float beyond an integer", R"({ "name": "A", "components": [ { "type": "Wiring", "number": 1e10 } ] })",
       ": object 'A': field 'Wiring.number': 10000000000.0 is outside the integer range"},
      {"negative integer beyond 32 bits", R"({ "name": "B", "children": [ { "name": "A", "components": [ { "type": "Wiring", "number": -2147483649 } ] } ] })",
       ": object 'B/A': field 'Wiring.number': -2147483649 is outside the integer range"},
      {"position beyond a float", R"({ "name": "A", "position": [0, 1e308, 0] })",
       ": object 'A': field 'position': 1e+308 is outside the range of a number here"},
      {"float field beyond a float", R"({ "name": "A", "components": [ { "type": "Wiring", "ratio": -1e39 } ] })",
       ": object 'A': field 'Wiring.ratio': -1e+39 is outside the range of a number here"},
  };
  // This scene has to survive every failed load below, with its one object and its name.
  std::string good = WriteScene("good.json", R"({ "name": "Keep" })");
  scenes().LoadSceneFileNow(good);
  for (const auto& c : cases) {
    std::string file = WriteScene("broken.json", c.objects);
    try {
      scenes().LoadSceneFileNow(file);
      ADD_FAILURE() << c.what << " loaded";
    } catch (const SceneLoadError& e) {
      std::string msg = e.what();
      // Searching backwards from position 0 can match only at the very start, so this is a test
      // for a prefix.
      EXPECT_EQ(msg.rfind(file + c.message, 0), 0u) << c.what << ": " << msg;
    }
    // Objects left over from a half-built scene would raise this count. It is an ASSERT because
    // the next line indexes the list.
    ASSERT_EQ(engine.AllObjects().size(), 1u) << c.what;
    EXPECT_EQ(engine.AllObjects()[0]->name, "Keep");
    EXPECT_EQ(engine.ActiveScene().name, "good");
  }
}

struct UnreadableText {
  const char* what;
  const char* text;
  const char* message;  // after the file name
  // Looked for anywhere in the message, for a position that comes after the fixed beginning.
  const char* place;
};

// Text that is not JSON, or holds a number no type can hold, is refused in our words with the
// file and the place.
TEST_F(SceneLoadingTest, UnreadableTextNamesTheFileAndThePlace) {
  const UnreadableText cases[] = {
      {"missing comma", "{ \"objects\": [\n  { \"name\": \"A\" }\n  { \"name\": \"B\" } ] }", ": not valid JSON", "line 3"},
      {"number overflow", "{ \"objects\": [\n  { \"name\": \"1e400\",\n    \"position\": [0, 1e400, 0] } ] }",
       ": line 3, column 21: the number 1e400 is too large to be read", ""},
  };
  for (const auto& c : cases) {
    std::string file = dir.Write("bad.json", c.text);
    try {
      scenes().LoadSceneFileNow(file);
      ADD_FAILURE() << c.what << " loaded";
    } catch (const SceneLoadError& e) {
      std::string msg = e.what();
      EXPECT_EQ(msg.rfind(file + c.message, 0), 0u) << c.what << ": " << msg;
      EXPECT_NE(msg.find(c.place), std::string::npos) << c.what << ": " << msg;
      // The JSON library puts "json.exception" in its own messages, so finding it would mean its
      // wording had leaked through.
      EXPECT_EQ(msg.find("json.exception"), std::string::npos) << c.what << ": " << msg;
    }
  }
}

// Objects nested `depth` deep, the innermost carrying `innermost` as its further keys.
std::string NestedObjects(int depth, const std::string& innermost = "") {
  // `depth` counts the wrappers, so there are depth + 1 objects in all. Each wrapper adds two
  // levels, an object and its list of children, and the leaf adds one.
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({ "name": "N", "children": [ )";
  text += R"({ "name": "Leaf")" + innermost + " }";
  for (int i = 0; i < depth; ++i) text += " ] }";
  return text;
}

// `objects` is a std::string, unlike in the other tables, because these rows are put together at
// run time and the row has to own its text.
struct TooDeep {
  const char* what;
  std::string objects;
  const char* message;  // after the file name
};

// Lists and objects nested beyond the documented limit are refused before anything is built or
// printed, with one short line naming the file and the place; a bad value is quoted only in part.
TEST_F(SceneLoadingTest, NestingBeyondTheLimitAndHugeValuesGiveOneShortLine) {
  // The brackets balance, so this is valid JSON and only its depth can be refused. The wide list
  // is shallow instead: it gets past the depth limit and fails at the layer check, whose message
  // must quote just its beginning.
  const std::string deepList = std::string(100000, '[') + std::string(100000, ']');
  std::string wideList = "[0";
  for (int i = 0; i < 100000; ++i) wideList += ", 0";
  wideList += "]";
  // NestedObjects(31) is the closest case: 2 levels for the scene's own object and list, 62 for
  // the wrappers and 1 for the leaf make 65, where 64 is the limit.
  const TooDeep cases[] = {
      {"children 20000 deep", NestedObjects(20000), ": line 1, column "},
      {"a layer nested 100000 deep", R"({ "name": "A", "layer": )" + deepList + " }", ": line 1, column "},
      {"children one level past the limit", NestedObjects(31), ": line 1, column "},
      {"a layer of 100000 items", R"({ "name": "A", "layer": )" + wideList + " }",
       ": object 'A': field 'layer': expected a layer number from 0 to 31, got [0, 0, 0, "},
  };
  for (const auto& c : cases) {
    std::string file = WriteScene("deep.json", c.objects);
    try {
      scenes().LoadSceneFileNow(file);
      ADD_FAILURE() << c.what << " loaded";
    } catch (const SceneLoadError& e) {
      std::string msg = e.what();
      EXPECT_EQ(msg.rfind(file + c.message, 0), 0u) << c.what << ": " << msg.substr(0, 300);
      // The bound is relative to the path, whose length depends on where the temporary directory
      // lies.
      EXPECT_LT(msg.size(), file.size() + 200) << c.what;
    }
    // Nothing was loaded before in this test, so any object here would come from a refused file.
    EXPECT_TRUE(engine.AllObjects().empty()) << c.what;
  }
}

TEST_F(SceneLoadingTest, ObjectsNestedUpToTheLimitLoad) {
  // 31 objects inside one another, the innermost with an empty list of children, reach 64 levels
  // of lists and objects with the scene's own two.
  Scene& s = scenes().LoadSceneFileNow(WriteScene("deepest.json", NestedObjects(30, R"(, "children": [])")));
  // Goes down through the first child each time; 30 steps lead from the outermost object to the
  // leaf.
  Transform* t = &s.roots()[0]->transform();
  int depth = 0;
  while (t->childCount() > 0) {
    t = &t->GetChild(0);
    ++depth;
  }
  EXPECT_EQ(depth, 30);
  EXPECT_EQ(t->gameObject().name, "Leaf");
  // The same nesting with one object inside the innermost list, which makes 65 levels.
  const std::string past = WriteScene("past.json", NestedObjects(30, R"(, "children": [ { "name": "Past" } ])"));
  EXPECT_THROW(scenes().LoadSceneFileNow(past), SceneLoadError);
}

// A template that names itself, directly or through another, is refused instead of being read
// again and again.
TEST_F(SceneLoadingTest, TemplatesThatNameThemselvesAreRefused) {
  // self.json closes the circle in one step; ping.json does so in two, through pong.json and back.
  dir.Write("self.json", R"({ "name": "Self", "components": [ { "type": "Wiring", "prefab": "@self.json" } ] })");
  dir.Write("ping.json", R"({ "name": "Ping", "components": [ { "type": "Wiring", "prefab": "@pong.json" } ] })");
  dir.Write("pong.json", R"({ "name": "Pong", "components": [ { "type": "Wiring", "prefab": "@ping.json" } ] })");
  for (const char* name : {"self.json", "ping.json"}) {
    std::string file = WriteScene("level.json", std::string(R"({ "name": "A", "components": [ { "type": "Wiring", "prefab": "@)") +
                                                    name + R"(" } ] })");
    try {
      scenes().LoadSceneFileNow(file);
      ADD_FAILURE() << name << " loaded";
    } catch (const SceneLoadError& e) {
      EXPECT_NE(std::string(e.what()).find("the template names itself"), std::string::npos) << e.what();
    }
  }
}

// `field` is raw JSON that ends in a key, so the test can append a colon and the "@" reference to
// complete the component.
struct EndlessAsset {
  const char* field;  // component and field, as in the file
  const char* link;   // a link to /dev/zero the field names
};

// Every kind of file a scene names is read only when it is a regular file: a link to an endless
// device is refused at once, naming it.
TEST_F(SceneLoadingTest, AssetsThatAreNoRegularFilesAreRefusedByName) {
  const EndlessAsset cases[] = {
      {R"("type": "Wiring", "prefab")", "zero.json"},
      {R"("type": "MeshFilter", "mesh")", "zero.obj"},
      {R"("type": "MeshRenderer", "texture")", "zero.png"},
      {R"("type": "AudioSource", "clip")", "zero.wav"},
  };
  for (const auto& c : cases) {
    // Reading this to its end would never finish, so a loader that skipped the check would hang
    // here. Each row needs a link name of its own, as create_symlink throws if the name exists.
    std::filesystem::create_symlink("/dev/zero", dir.Path(c.link));
    std::string file = WriteScene("level.json", std::string(R"({ "name": "A", "components": [ { )") + c.field +
                                                    R"(: "@)" + c.link + R"(" } ] })");
    try {
      scenes().LoadSceneFileNow(file);
      ADD_FAILURE() << c.link << " loaded";
    } catch (const SceneLoadError& e) {
      EXPECT_NE(std::string(e.what()).find(dir.Path(c.link) + ": cannot be read: it is a character device"),
                std::string::npos)
          << e.what();
    }
  }
  // The scene file itself is held to the same rule as the assets it names.
  std::filesystem::create_symlink("/dev/zero", dir.Path("scene.json"));
  EXPECT_THROW(scenes().LoadSceneFileNow(dir.Path("scene.json")), SceneLoadError);
}

// Every test here starts with home.json active as index 0 and level.json available as index 1.
class LoadByIndexTest : public SceneLoadingTest {
 protected:
  void SetUp() override {
    WriteScene("home.json", R"({ "name": "Home" })");
    WriteScene("level.json", R"({ "name": "Track" })");
    dir.Write("build.json", R"({ "scenes": ["home.json", "level.json"] })");
    // The list has to be loaded first, since an index means nothing without it. LoadSceneNow then
    // works without a frame and leaves no entry in Loads(), which the tests below count on.
    scenes().LoadBuildList(dir.Path("build.json"));
    scenes().LoadSceneNow(0);
  }
};

TEST_F(LoadByIndexTest, AsyncLoadReportsProgressAndReplacesAtTheEndOfTheFrameItIsDone) {
  GameObject* kept = engine.CreateGameObject("Music");
  engine.DontDestroyOnLoad(kept);
  // A Ref can still be asked after its object is destroyed, where a plain pointer would dangle.
  Ref<GameObject> home = engine.Find("Home");
  auto op = scenes().LoadSceneAsync(1);
  std::vector<float> progress;
  for (int i = 0; i < 3; ++i) {
    engine.Step(0.1);
    progress.push_back(op->progress());
    if (i < 2) {
      EXPECT_TRUE(home.IsSet()) << "frame " << i;
    }
  }
  // The first two frames bring the load to 0.9 while the old scene stays alive; the third swaps
  // the scenes and reports 1.0. The floats are compared exactly.
  EXPECT_EQ(progress, (std::vector<float>{0.45f, 0.9f, 1.0f}));
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(home.IsSet());
  EXPECT_NE(engine.Find("Track"), nullptr);
  EXPECT_NE(engine.Find("Music"), nullptr) << "objects kept across loads survive";
  EXPECT_EQ(scenes().ActiveBuildIndex(), 1);
  // The clock restarts with the swap at the end of the frame, so none of that frame's 0.1 seconds
  // counts.
  EXPECT_FLOAT_EQ(engine.time.timeSinceLevelLoad(), 0.0f);
  ASSERT_EQ(scenes().Loads().size(), 1u);
  EXPECT_EQ(scenes().Loads()[0]->startFrame(), -1) << "started between frames, before frame 0";
}

// With two scenes listed, 0 and 1 are the valid indices, so 2 is the first one past the end.
TEST_F(LoadByIndexTest, IndexOutsideTheBuildListIsOutOfRangeAndChangesNothing) {
  EXPECT_THROW(scenes().LoadSceneAsync(2), ArgumentOutOfRangeError);
  EXPECT_THROW(scenes().LoadSceneAsync(-1), ArgumentOutOfRangeError);
  EXPECT_THROW(scenes().LoadScene(7), ArgumentOutOfRangeError);
  // Runs a frame so that a load queued in spite of the exception would have a chance to show.
  engine.Step(0.1);
  EXPECT_TRUE(scenes().Loads().empty());
  EXPECT_NE(engine.Find("Home"), nullptr);
}

TEST_F(LoadByIndexTest, TwoLoadsBothCompleteAndTheLaterWins) {
  auto first = scenes().LoadSceneAsync(1);
  engine.Step(0.1);
  // Asked for while the first load is one frame in, so the two overlap.
  auto second = scenes().LoadSceneAsync(0);
  for (int i = 0; i < 4; ++i) engine.Step(0.1);
  EXPECT_TRUE(first->isDone());
  EXPECT_TRUE(second->isDone());
  // Index 0 is also where the fixture began, so it takes the isDone checks above to show that the
  // loads really ran.
  EXPECT_EQ(scenes().ActiveBuildIndex(), 0);
}

// Two levels may share one layout: the scene reports the index it was loaded by, not the
// file's first place in the list.
TEST_F(LoadByIndexTest, AFileListedTwiceReportsTheIndexItWasLoadedBy) {
  dir.Write("shared.json", R"({ "scenes": ["home.json", "level.json", "home.json", "level.json"] })");
  scenes().LoadBuildList(dir.Path("shared.json"));
  // Indices 1 and 3 name the same file; looking the index up by file would report 1.
  scenes().LoadSceneNow(3);
  EXPECT_EQ(scenes().ActiveBuildIndex(), 3) << "loaded at once";
  auto op = scenes().LoadSceneAsync(2);
  for (int i = 0; i < 3; ++i) engine.Step(0.1);
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(scenes().ActiveBuildIndex(), 2) << "loaded over frames";
  // With no index given, the file's first place in the list is used: 1, not 3.
  EXPECT_EQ(scenes().LoadSceneFileNow(dir.Path("level.json")).buildIndex, 1) << "a file named directly";
}

TEST_F(LoadByIndexTest, SynchronousLoadReplacesAtTheEndOfThisFrame) {
  // Only queues the load. A single step completes it, where the asynchronous load takes three.
  scenes().LoadScene(1);
  engine.Step(0.1);
  EXPECT_EQ(scenes().ActiveBuildIndex(), 1);
}

}  // namespace
}  // namespace tarmac
