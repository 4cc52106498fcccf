// The order in which the engine calls behaviours, for objects loaded up front and for objects
// created, enabled and destroyed in the middle of a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace tarmac {
namespace {

// One log for all the objects of a test, so the order of calls across objects can be compared as a
// single list.
std::vector<std::string> calls;

// Writes each engine callback to the log under the id held at that moment. A callback that runs
// before the id is set therefore shows up as "?".
class Recorder : public Behaviour {
 public:
  std::string id = "?";
  void Awake() override { calls.push_back(id + ".Awake"); }
  void OnEnable() override { calls.push_back(id + ".OnEnable"); }
  void Start() override { calls.push_back(id + ".Start"); }
  void FixedUpdate() override { calls.push_back(id + ".FixedUpdate"); }
  void Update() override { calls.push_back(id + ".Update"); }
  void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
  static void Describe(TypeInfo<Recorder>& t) { t.Field("id", &Recorder::id); }
};
TARMAC_REGISTER(Recorder)

// Creates another recorder from its Update in the frame given.
class Spawner : public Behaviour {
 public:
  long atFrame = 0;
  void Update() override {
    if (engine().time.frameCount == atFrame) {
      auto* r = engine().CreateGameObject("Child")->AddComponent<Recorder>();
      r->id = "child";  // set after Awake and OnEnable ran, as with any object made in code
      calls.push_back("spawned");
    }
  }
  static void Describe(TypeInfo<Spawner>&) {}
};
TARMAC_REGISTER(Spawner)

class Thrower : public Behaviour {
 public:
  void Update() override { throw MissingReferenceError("loadingBar is not set"); }
  static void Describe(TypeInfo<Thrower>&) {}
};
TARMAC_REGISTER(Thrower)

Recorder* MakeRecorder(Engine& e, const std::string& id, Transform* parent = nullptr) {
  // Awake and OnEnable wait for EndBatch, so they are logged under the id set inside the batch.
  // Without the batch they would run during AddComponent and read "?.Awake", as they do for the
  // child that Spawner makes.
  e.BeginBatch();
  auto* r = e.CreateGameObject(id, parent)->AddComponent<Recorder>();
  r->id = id;
  e.EndBatch();
  return r;
}

class LifecycleTest : public ::testing::Test {
 protected:
  // The log outlives each test, so it has to be emptied before the next one compares it.
  void SetUp() override { calls.clear(); }
  Engine engine;
};

TEST_F(LifecycleTest, FirstFramesRunInTheEngineOrder) {
  MakeRecorder(engine, "a");
  MakeRecorder(engine, "b");
  engine.Step(0.02);  // frame 0 at time 0: one fixed step
  // The time passed to a step moves the clock for the frame after it: the 0.02 of the first call
  // puts this frame at 0.02, just where the second fixed step is due.
  engine.Step(0.01);  // frame 1 at time 0.02: one fixed step
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",               // created
                       "a.Start", "b.Start",                                          // before first frame
                       "a.FixedUpdate", "b.FixedUpdate",                              // fixed step
                       "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate",        // frame 0
                       "a.FixedUpdate", "b.FixedUpdate",
                       "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));      // frame 1
}

TEST_F(LifecycleTest, ObjectCreatedDuringAFrameStartsInTheNext) {
  engine.time.fixedDeltaTime = 100;  // keep fixed steps out of the way after frame 0
  auto* s = engine.CreateGameObject("Spawner")->AddComponent<Spawner>();
  s->atFrame = 1;
  engine.Step(0.1);
  calls.clear();
  engine.Step(0.1);  // frame 1: spawns
  engine.Step(0.1);  // frame 2
  // The child gets no Start, Update or LateUpdate in the frame that spawns it; all three come in
  // frame 2. Its Awake and OnEnable ran inside AddComponent, before the id was set, hence the "?".
  EXPECT_EQ(calls, (std::vector<std::string>{"?.Awake", "?.OnEnable", "spawned", "child.Start",
                                             "child.Update", "child.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesItsChildrenAndReactivatingEnablesThem) {
  Recorder* parent = MakeRecorder(engine, "p");
  Recorder* child = MakeRecorder(engine, "c", &parent->transform());
  MakeRecorder(engine, "gc", &child->transform());
  // This also makes "gc" inactive in the hierarchy, though its own active flag is not touched.
  child->gameObject().SetActive(false);
  MakeRecorder(engine, "late", &child->transform());  // under an inactive parent: no callbacks yet
  engine.Step(0.1);
  calls.clear();

  parent->gameObject().SetActive(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable"}));  // the child was inactive already
  calls.clear();
  child->gameObject().SetActive(true);  // still under an inactive parent
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(child->gameObject().activeInHierarchy());
  parent->gameObject().SetActive(true);
  // Callbacks go from parent to child, and siblings follow their order of creation. "late" has
  // never been active in the hierarchy, so its Awake comes only now, while the others had theirs
  // earlier and get OnEnable alone. No Start is listed because that waits for a frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"p.OnEnable", "c.OnEnable", "gc.OnEnable", "late.Awake", "late.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoFrameCallbacksAndStartsWhenEnabled) {
  // The fixed step at time 0 falls in the frame where "r" is disabled, and the next one is 100 s
  // away, so neither list holds a FixedUpdate.
  engine.time.fixedDeltaTime = 100;
  Recorder* r = MakeRecorder(engine, "r");
  // Disabled before its first frame, so Start is still owed and runs in the first frame after it
  // is enabled again.
  r->SetEnabled(false);
  engine.Step(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable"}));
  calls.clear();
  r->SetEnabled(true);
  engine.Step(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyRemovesAtTheEndOfTheFrameWithChildren) {
  engine.time.fixedDeltaTime = 100;
  Recorder* p = MakeRecorder(engine, "p");
  Recorder* c = MakeRecorder(engine, "c", &p->transform());
  // These references report whether the object still exists, which the raw pointers cannot do once
  // it has been removed.
  Ref<Recorder> parentRef = p, childRef = c;
  engine.Step(0.1);
  calls.clear();
  engine.Destroy(&p->gameObject());
  EXPECT_TRUE(parentRef.IsSet()) << "removal waits for the end of the frame";
  engine.Step(0.1);
  EXPECT_FALSE(parentRef.IsSet());
  EXPECT_FALSE(childRef.IsSet());
  // Both objects get their whole frame first. Then the entire tree is disabled before any part of
  // it is destroyed, parent ahead of child in both passes.
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate",
                                             "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_TRUE(engine.ActiveScene().roots().empty());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsItsTime) {
  Recorder* r = MakeRecorder(engine, "r");
  Ref<GameObject> g = &r->gameObject();
  // Asked for at time 0, so it is due at 0.25: the frame at 0.2 is too early and the one at 0.3 is
  // the first to reach it.
  engine.Destroy(&r->gameObject(), 0.25f);
  engine.Step(0.1);  // t=0
  engine.Step(0.1);  // t=0.1
  engine.Step(0.1);  // t=0.2
  EXPECT_TRUE(g.IsSet());
  engine.Step(0.1);  // t=0.3
  EXPECT_FALSE(g.IsSet());
}

TEST_F(LifecycleTest, DestroyImmediateFromOwnCallbackIsSafe) {
  class SelfDestroyer : public Behaviour {
   public:
    // The object goes away while its own Update is still on the call stack, so nothing after this
    // call may use its members.
    void Update() override { engine().DestroyImmediate(&gameObject()); }
    static void Describe(TypeInfo<SelfDestroyer>&) {}
  };
  auto* s = engine.CreateGameObject("S")->AddComponent<SelfDestroyer>();
  Ref<SelfDestroyer> ref = s;
  MakeRecorder(engine, "after");
  engine.Step(0.1);
  EXPECT_FALSE(ref.IsSet());
  // Shows that the engine went on to the next behaviour after the current one vanished.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "after.Update"), calls.end());
}

TEST_F(LifecycleTest, ErrorInOneCallbackLeavesTheRestOfTheFrameRunning) {
  MakeRecorder(engine, "before");
  // Sits between two recorders, so the calls logged for "after" show that the frame carried on
  // past the exception.
  engine.CreateGameObject("Broken")->AddComponent<Thrower>();
  MakeRecorder(engine, "after");
  engine.Step(0.1);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "after.Update"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "after.LateUpdate"), calls.end());
  ASSERT_EQ(engine.log.Lines().size(), 1u);
  EXPECT_EQ(engine.log.Lines()[0].level, LogLevel::Error);
  // The text is put together from the error type, the class and callback, the object's name and
  // the exception's message.
  EXPECT_EQ(engine.log.Lines()[0].text,
            "MissingReferenceError in Thrower.Update on 'Broken': loadingBar is not set");
}

TEST_F(LifecycleTest, FixedStepsFollowElapsedTime) {
  Recorder* r = MakeRecorder(engine, "r");
  (void)r;
  int fixed = 0;
  for (int i = 0; i < 60; ++i) {
    calls.clear();
    // Sixty frames share fifty steps, so some frames run none. The log is cleared before each
    // frame so that a step is counted once.
    engine.Step(1.0 / 60);
    fixed += static_cast<int>(std::count(calls.begin(), calls.end(), "r.FixedUpdate"));
  }
  // One second of frames owes fifty steps of 0.02 s: frames at t = 0 .. 59/60 cover steps 0..49.
  EXPECT_EQ(fixed, 50);
}

TEST_F(LifecycleTest, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
  class Probe : public Behaviour {
   public:
    // The -1 would remain if a callback never ran.
    float seenFixed = -1, seenFrame = -1;
    void FixedUpdate() override { seenFixed = engine().time.deltaTime; }
    void Update() override { seenFrame = engine().time.deltaTime; }
    static void Describe(TypeInfo<Probe>&) {}
  };
  auto* p = engine.CreateGameObject("P")->AddComponent<Probe>();
  // The step length and the frame time differ, so the test can tell whether deltaTime is switched
  // for FixedUpdate and put back before Update.
  engine.Step(0.05);
  EXPECT_FLOAT_EQ(p->seenFixed, 0.02f);
  EXPECT_FLOAT_EQ(p->seenFrame, 0.05f);
}

}  // namespace
}  // namespace tarmac
