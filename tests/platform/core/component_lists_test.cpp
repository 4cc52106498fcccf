// The engine's kept lists of components by type: after every way a component can come, go,
// switch on or off, each list holds exactly what a scan of the scene would find, in the same
// (scene) order. The lists are asked for before the changes, so it is their upkeep that is
// checked, not a fresh fill.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace tarmac {
namespace {

class ListedProbe : public Behaviour {
 public:
  static void Describe(TypeInfo<ListedProbe>&) {}
};
TARMAC_REGISTER(ListedProbe)

// A component that is no behaviour: live while its object is active in the hierarchy.
class ListedMark : public Component {
 public:
  static void Describe(TypeInfo<ListedMark>&) {}
};
TARMAC_REGISTER(ListedMark)

template <class T>
std::string Names(const std::vector<T*>& list) {
  std::string out;
  for (const T* c : list) out += (out.empty() ? "" : ",") + c->gameObject().name;
  return out;
}

// A scan of the scene, as FindObjectsOfType gives it, with the behaviours that are live.
template <class T>
std::vector<T*> Scan(Engine& e, bool includeInactive) {
  std::vector<T*> out;
  for (T* c : e.FindObjectsOfType<T>(includeInactive)) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (includeInactive || !b || b->isActiveAndEnabled()) out.push_back(c);
  }
  return out;
}

// A: a probe at the root; P: an empty parent of C, which has a probe and a mark; M: a mark.
struct Fixture {
  Engine e;
  GameObject* a = nullptr;
  GameObject* p = nullptr;
  GameObject* c = nullptr;
  GameObject* m = nullptr;
  Fixture() {
    a = e.CreateGameObject("A");
    a->AddComponent<ListedProbe>();
    p = e.CreateGameObject("P");
    c = e.CreateGameObject("C", &p->transform());
    c->AddComponent<ListedProbe>();
    c->AddComponent<ListedMark>();
    m = e.CreateGameObject("M");
    m->AddComponent<ListedMark>();
    // Asked for before the changes: from here on the engine keeps them.
    e.ComponentsOfType<ListedProbe>();
    e.ComponentsOfType<ListedProbe>(true);
    e.ComponentsOfType<ListedMark>();
    e.ComponentsOfType<ListedMark>(true);
  }
};

struct Case {
  const char* name;
  std::function<void(Fixture&)> change;
  const char* liveProbes;
  const char* allProbes;
  const char* liveMarks;
};

class ComponentListsTest : public ::testing::TestWithParam<Case> {};

TEST_P(ComponentListsTest, ListsHoldWhatAScanFinds) {
  Fixture f;
  GetParam().change(f);
  EXPECT_EQ(Names(f.e.ComponentsOfType<ListedProbe>()), GetParam().liveProbes);
  EXPECT_EQ(Names(f.e.ComponentsOfType<ListedProbe>(true)), GetParam().allProbes);
  EXPECT_EQ(Names(f.e.ComponentsOfType<ListedMark>()), GetParam().liveMarks);
  EXPECT_EQ(f.e.ComponentsOfType<ListedProbe>(), Scan<ListedProbe>(f.e, false));
  EXPECT_EQ(f.e.ComponentsOfType<ListedProbe>(true), Scan<ListedProbe>(f.e, true));
  EXPECT_EQ(f.e.ComponentsOfType<ListedMark>(), Scan<ListedMark>(f.e, false));
  EXPECT_EQ(f.e.ComponentsOfType<ListedMark>(true), Scan<ListedMark>(f.e, true));
}

const Case kCases[] = {
    {"AsBuilt", [](Fixture&) {}, "A,C", "A,C", "C,M"},
    {"Disabled", [](Fixture& f) { f.a->GetComponent<ListedProbe>()->SetEnabled(false); }, "C", "A,C", "C,M"},
    {"ReEnabledKeepsSceneOrder",
     [](Fixture& f) {
       f.a->GetComponent<ListedProbe>()->SetEnabled(false);
       f.e.Step(0.02);
       f.a->GetComponent<ListedProbe>()->SetEnabled(true);
     },
     "A,C", "A,C", "C,M"},
    {"ObjectInactive", [](Fixture& f) { f.a->SetActive(false); }, "C", "A,C", "C,M"},
    {"ParentInactive", [](Fixture& f) { f.p->SetActive(false); }, "A", "A,C", "M"},
    {"ParentActiveAgain",
     [](Fixture& f) {
       f.p->SetActive(false);
       f.p->SetActive(true);
     },
     "A,C", "A,C", "C,M"},
    {"ChildInactiveUnderInactiveParentStaysOut",
     [](Fixture& f) {
       f.p->SetActive(false);
       f.c->SetActive(false);
       f.p->SetActive(true);
     },
     "A", "A,C", "M"},
    {"MovedUnderInactiveParent",
     [](Fixture& f) {
       f.p->SetActive(false);
       f.m->transform().SetParent(&f.p->transform());
       f.a->transform().SetParent(&f.p->transform());
     },
     "", "A,C", ""},
    {"CreatedUnderInactiveParent",
     [](Fixture& f) {
       f.p->SetActive(false);
       f.e.CreateGameObject("N", &f.p->transform())->AddComponent<ListedMark>();
     },
     "A", "A,C", "M"},
    {"DestroyAskedLeavesAtOnce", [](Fixture& f) { f.e.Destroy(f.a); }, "C", "C", "C,M"},
    {"DestroyedAtFrameEnd",
     [](Fixture& f) {
       f.e.Destroy(f.p);
       f.e.Step(0.02);
     },
     "A", "A", "M"},
    {"DestroyedLater",
     [](Fixture& f) {
       f.e.Destroy(f.a, 0.05f);
       f.e.Step(0.02);
     },
     "A,C", "A,C", "C,M"},
    {"DestroyedImmediately", [](Fixture& f) { f.e.DestroyImmediate(f.p); }, "A", "A", "M"},
    {"ComponentDestroyed",
     [](Fixture& f) {
       f.e.Destroy(f.c->GetComponent<ListedProbe>());
       f.e.DestroyImmediate(f.m->GetComponent<ListedMark>());
       f.e.Step(0.02);
     },
     "A", "A", "C"},
    {"AddedLaterGoesByObjectOrder",
     [](Fixture& f) {
       f.m->AddComponent<ListedProbe>();
       f.a->AddComponent<ListedMark>();
     },
     "A,C,M", "A,C,M", "A,C,M"},
    {"BatchLiveOnlyOnceEnded",
     [](Fixture& f) {
       f.e.BeginBatch();
       f.e.CreateGameObject("B")->AddComponent<ListedProbe>();
       EXPECT_EQ(Names(f.e.ComponentsOfType<ListedProbe>()), "A,C");
       f.e.EndBatch();
     },
     "A,C,B", "A,C,B", "C,M"},
    {"BatchDiscarded",
     [](Fixture& f) {
       f.e.BeginBatch();
       f.e.CreateGameObject("B")->AddComponent<ListedProbe>();
       f.e.DiscardBatch();
     },
     "A,C", "A,C", "C,M"},
    {"SceneReplacedKeepsKeptObjects",
     [](Fixture& f) {
       f.e.DontDestroyOnLoad(f.m);
       f.e.ReplaceScenes(std::make_unique<Scene>());
       f.e.CreateGameObject("N")->AddComponent<ListedProbe>();
     },
     "N", "N", "M"},
};

INSTANTIATE_TEST_SUITE_P(Changes, ComponentListsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A behaviour type whose description differs from its own class (added through a base's
// description) is called in every frame callback: the engine cannot tell what it declares.
class CountingProbe : public Behaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
  static void Describe(TypeInfo<CountingProbe>&) {}
};
TARMAC_REGISTER(CountingProbe)

TEST(FrameCallbacks, CalledForEveryTypeThatDeclaresThem) {
  Engine e;
  auto* own = e.CreateGameObject("own")->AddComponent<CountingProbe>();
  auto through = std::make_shared<CountingProbe>();
  e.CreateGameObject("through")->AddComponent(TypeOf<Behaviour>(), through);
  e.Step(0.02);
  e.Step(0.02);
  EXPECT_EQ(own->updates, 2);
  EXPECT_EQ(through->updates, 2);
  EXPECT_EQ(TypeOf<CountingProbe>().frameCallbacks, static_cast<unsigned>(kUpdate));
  EXPECT_EQ(TypeOf<ListedProbe>().frameCallbacks, 0u);
}

}  // namespace
}  // namespace tarmac
