// Calls scheduled by name and routines: the frame on which each one ends.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.h"

namespace tarmac {
namespace {

// Records the game time at each stage of a routine or scheduled call, so a test can tell on which
// frame it ran.
class Timeline : public Behaviour {
 public:
  std::vector<double> marks;  // game time of each event
  int ticks = 0;

  void Mark() { marks.push_back(engine().time.time); }
  void Tick() {
    ++ticks;
    Mark();
  }
  // Being a coroutine, it keeps its own copies of both waits, so they last across the suspensions.
  Routine TwoWaits(float first, float second) {
    Mark();
    co_await WaitForSeconds(first);
    Mark();
    co_await WaitForSeconds(second);
    Mark();
  }
  // Fixes the two waits so that the routine can be started by name without an argument.
  Routine Waits() { return TwoWaits(0.5f, 1.0f); }
  Routine FramesThenFixed() {
    Mark();
    co_await NextFrame();
    Mark();
    co_await WaitForFixedStep();
    Mark();
  }
  // Leaves one mark per frame and never ends by itself, so a missing mark shows that something
  // stopped it.
  Routine Forever() {
    for (;;) {
      Mark();
      co_await NextFrame();
    }
  }
  Routine WithArgument(float wait) {
    co_await WaitForSeconds(wait);
    Mark();
  }
  // Listing a method here lets it be scheduled or started by name. The unlisted routines are
  // started by passing the Routine they return.
  static void Describe(TypeInfo<Timeline>& t) {
    t.Handler("Mark", &Timeline::Mark)
        .Handler("Tick", &Timeline::Tick)
        .Handler("Waits", &Timeline::Waits)
        .Handler("WithArgument", &Timeline::WithArgument);
  }
};
TARMAC_REGISTER(Timeline)

class Failing : public Behaviour {
 public:
  int after = 0;
  Routine Fail() {
    // The wait puts the throw in a later resume by the engine, not in the StartRoutine call.
    co_await NextFrame();
    throw ArgumentOutOfRangeError("node index 7 is outside 0..3");
  }
  void Update() override { ++after; }
  static void Describe(TypeInfo<Failing>&) {}
};

struct WaitCase {
  double dt;
  int startFrame;
};
// GoogleTest finds this by its name and uses it to print the parameter when a case fails.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << "dt " << c.dt << " from frame " << c.startFrame; }

class RoutineWaitTest : public ::testing::TestWithParam<WaitCase> {};

// A 0.5 s wait then a 1.0 s wait end exactly 0.5 s and 1.5 s after the routine began, whatever
// the frame time, as long as it divides those times.
TEST_P(RoutineWaitTest, WaitsEndOnTheFrameTheyAreDue) {
  const WaitCase c = GetParam();
  Engine engine;
  auto* t = engine.CreateGameObject("T")->AddComponent<Timeline>();
  for (int i = 0; i < c.startFrame; ++i) engine.Step(c.dt);
  t->StartRoutine("Waits");
  for (int i = 0; i < static_cast<int>(2.0 / c.dt); ++i) engine.Step(c.dt);
  ASSERT_EQ(t->marks.size(), 3u);
  // Between frames the clock already shows the time of the coming frame, so after 3 frames of
  // 0.125 the routine begins at 0.375 and its waits end at 0.875 and 1.875.
  const double begin = c.startFrame * c.dt;
  EXPECT_NEAR(t->marks[0], begin, 1e-9);
  // The tolerance absorbs rounding from adding up frame times, yet is far smaller than a frame, so
  // ending one frame late would fail.
  EXPECT_NEAR(t->marks[1], begin + 0.5, 1e-6);
  EXPECT_NEAR(t->marks[2], begin + 1.5, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, RoutineWaitTest,
                         ::testing::Values(WaitCase{1.0 / 60, 0}, WaitCase{1.0 / 60, 7}, WaitCase{0.125, 0},
                                           WaitCase{0.125, 3}, WaitCase{0.02, 11}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

class SchedulingTest : public ::testing::Test {
 protected:
  Timeline* Make() { return engine.CreateGameObject("T")->AddComponent<Timeline>(); }
  void Run(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }
  Engine engine;
};

TEST_F(SchedulingTest, InvokeRunsOnceOnTheFrameItIsDue) {
  Timeline* t = Make();
  t->Invoke("Mark", 1.5f);
  // Runs to more than 3 s, well past the due time, so a second call would be noticed.
  Run(200, 1.0 / 60);
  ASSERT_EQ(t->marks.size(), 1u);
  EXPECT_NEAR(t->marks[0], 1.5, 1e-6);
}

TEST_F(SchedulingTest, InvokeRepeatingKeepsItsRateAndCancelStopsIt) {
  Timeline* t = Make();
  t->InvokeRepeating("Tick", 0.25f, 0.5f);
  // Ticks fall due at 0.25, 0.75, 1.25 and 1.75. The next, at 2.25, lies in the second run and
  // must not come after the cancel.
  Run(80, 0.025);  // t = 0 .. 1.975
  EXPECT_TRUE(t->IsInvoking("Tick"));
  t->CancelInvoke("Tick");
  Run(80, 0.025);
  ASSERT_EQ(t->ticks, 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(t->marks[static_cast<std::size_t>(i)], 0.25 + 0.5 * i, 1e-6);
  EXPECT_FALSE(t->IsInvoking("Tick"));
}

TEST_F(SchedulingTest, SchedulingAnUnknownOrArgumentHandlerIsAnInvalidArgument) {
  Timeline* t = Make();
  EXPECT_THROW(t->Invoke("Nope", 1), InvalidArgumentError);
  // Invoke has no way to pass the float this handler needs. The line below is refused for its
  // repeat interval of zero.
  EXPECT_THROW(t->Invoke("WithArgument", 1), InvalidArgumentError);
  EXPECT_THROW(t->InvokeRepeating("Tick", 0, 0), InvalidArgumentError);
  EXPECT_THROW(t->StartRoutine("Mark"), InvalidArgumentError);  // a handler, but not a routine
}

TEST_F(SchedulingTest, RoutineStartedByNameTakesItsArgument) {
  Timeline* t = Make();
  t->StartRoutine("WithArgument", 0.25f);
  Run(20, 0.05);
  ASSERT_EQ(t->marks.size(), 1u);
  EXPECT_NEAR(t->marks[0], 0.25, 1e-6);
}

TEST_F(SchedulingTest, NextFrameAndFixedStepWaits) {
  engine.time.fixedDeltaTime = 0.1f;
  Timeline* t = Make();
  Run(1, 0.04);  // frame 0 at t=0 runs the fixed step at 0
  t->StartRoutine(t->FramesThenFixed());
  EXPECT_EQ(t->marks.size(), 1u) << "a routine runs to its first wait at once";
  Run(1, 0.04);  // frame 1 at t=0.04
  ASSERT_EQ(t->marks.size(), 2u);
  EXPECT_NEAR(t->marks[1], 0.04, 1e-9);
  Run(2, 0.04);  // frames at 0.08 (no step), 0.12 (the step at 0.1)
  ASSERT_EQ(t->marks.size(), 3u);
  // The mark carries the frame's time of 0.12, not the 0.1 at which the step was due.
  EXPECT_NEAR(t->marks[2], 0.12, 1e-9);
}

// Input fed to a frame (a headless run's script) happens inside it, as a device's click does: a
// routine it starts waits for the next frame like one started by Update.
TEST_F(SchedulingTest, InputFedToAFrameBelongsToThatFrame) {
  Timeline* t = Make();
  Run(3, 0.1);
  long fedIn = -1;
  // The callback runs once the frame has begun, so after frames 0 to 2 it sees frame 3. Started
  // between frames, the same routine would have passed its first wait in the coming step.
  engine.Step(0.1, [&] {
    fedIn = engine.CurrentFrame();
    t->StartRoutine(t->FramesThenFixed());
  });
  EXPECT_EQ(fedIn, 3);
  ASSERT_EQ(t->marks.size(), 1u) << "the next-frame wait must not end in the frame that started it";
  Run(1, 0.1);
  ASSERT_EQ(t->marks.size(), 2u);
  EXPECT_NEAR(t->marks[1], 0.4, 1e-9);
}

TEST_F(SchedulingTest, InputThatFailsLeavesTheFrameUnrun) {
  Timeline* t = Make();
  t->StartRoutine(t->Forever());
  Run(2, 0.1);
  const std::size_t marks = t->marks.size();
  // The exception leaves Step before any routine resumes, and the frame number goes back to the
  // last finished frame, so the next step runs as though this one had not been tried.
  EXPECT_THROW(engine.Step(0.1, [] { throw InvalidArgumentError("no object at path 'Nope'"); }), InvalidArgumentError);
  EXPECT_EQ(t->marks.size(), marks);
  EXPECT_EQ(engine.time.frameCount, 2);
  EXPECT_EQ(engine.CurrentFrame(), 1) << "between frames again";
  Run(1, 0.1);
  EXPECT_EQ(t->marks.size(), marks + 1);
}

TEST_F(SchedulingTest, DestroyedObjectsRoutinesAndCallsEnd) {
  Timeline* t = Make();
  t->StartRoutine(t->Forever());
  t->InvokeRepeating("Tick", 0.1f, 0.1f);
  Run(3, 0.1);
  engine.Destroy(&t->gameObject());
  // Destroy takes effect at the end of this frame, so the counts are read only after it.
  Run(1, 0.1);
  EXPECT_EQ(engine.scheduler().RoutineCount(), 0u);
  EXPECT_EQ(engine.scheduler().CallCount(), 0u);
  Run(5, 0.1);  // nothing left that could touch the freed object
}

TEST_F(SchedulingTest, DeactivatingTheObjectStopsItsRoutinesButNotItsCalls) {
  Timeline* t = Make();
  t->StartRoutine(t->Forever());
  t->InvokeRepeating("Tick", 0.1f, 0.1f);
  Run(2, 0.1);
  t->gameObject().SetActive(false);
  std::size_t marksBefore = t->marks.size();
  int ticksBefore = t->ticks;
  Run(3, 0.1);
  EXPECT_EQ(engine.scheduler().RoutineCount(), 0u);
  EXPECT_GT(t->ticks, ticksBefore);
  // Each tick adds one mark, so equal growth means that the routine added none after the object
  // was deactivated.
  EXPECT_EQ(t->marks.size() - marksBefore, static_cast<std::size_t>(t->ticks - ticksBefore));
}

TEST_F(SchedulingTest, ErrorInsideARoutineEndsOnlyThatRoutine) {
  auto* f = engine.CreateGameObject("F")->AddComponent<Failing>();
  f->StartRoutine(f->Fail());
  Run(3, 0.1);
  // Update ran in all three frames, including the one in which the routine failed.
  EXPECT_EQ(f->after, 3);
  EXPECT_EQ(engine.scheduler().RoutineCount(), 0u);
  ASSERT_EQ(engine.log.Lines().size(), 1u);
  // The log says "routine" where a callback's name would stand.
  EXPECT_EQ(engine.log.Lines()[0].text,
            "ArgumentOutOfRangeError in Failing.routine on 'F': node index 7 is outside 0..3");
}

}  // namespace
}  // namespace tarmac
