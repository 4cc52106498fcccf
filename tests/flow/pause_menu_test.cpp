// The pause: game time, physics, scheduled calls and the race clock stop; resume goes on from
// the very same state; Escape, the pause button and the window losing focus pause; leaving the
// scene or its menu puts the clock back.
#include <gtest/gtest.h>

#include "flow/pause_menu.h"
#include "flow/race_timer.h"
#include "platform/physics/physics_fixture.h"
#include "platform/physics/rigidbody.h"

namespace tarmac::testing {
namespace {

// The ball starts high above the ground with sideways speed, so gravity and drift are both at work
// when a test pauses and either one running on would show.
class PauseTest : public PhysicsTest {
 protected:
  PauseTest() {
    Box("Ground", {0, -0.5f, 0}, {50, 1, 50});
    ball = Ball("Ball", {0, 20, 0}, 0.5f, 1)->GetComponent<Rigidbody>();
    ball->velocity = {3, 0, 0};
    GameObject* menuObject = engine.CreateGameObject("Pause Menu");
    panel = engine.CreateGameObject("Pause Panel");
    button = engine.CreateGameObject("Pause Button");
    menu = menuObject->AddComponent<Pause_Menu>();
    menu->pausePanel = panel;
    menu->pauseButton = button;
    timer = engine.CreateGameObject("Finish")->AddComponent<Race_Timer>();
    // Run on first, so that speed, game time and race clock have moved off their starting values
    // before a test compares them.
    Run(0.2f);
  }
  struct Snapshot {
    Vector3 position, velocity;
    double time;
    float elapsed;
  };
  Snapshot Take() const { return {ball->gameObject().transform().position(), ball->velocity, engine.time.time, timer->elapsed}; }
  // Exact equality on purpose: even one tiny step taken during the pause must fail.
  static void ExpectSame(const Snapshot& a, const Snapshot& b, const char* when) {
    EXPECT_EQ(a.position, b.position) << when;
    EXPECT_EQ(a.velocity, b.velocity) << when;
    EXPECT_EQ(a.time, b.time) << when;
    EXPECT_EQ(a.elapsed, b.elapsed) << when;
  }

  Rigidbody* ball;
  GameObject* panel;
  GameObject* button;
  Pause_Menu* menu;
  Race_Timer* timer;
};

TEST_F(PauseTest, PausingFreezesTimePhysicsAndTheClockAndResumeGoesOnFromThere) {
  // The paused second is ten times this delay, so a call timed by the wall clock would have
  // cleared the paused flag long before the check.
  menu->Invoke("Resume", 0.1f);  // a call due in game time must wait out the pause
  menu->Pause();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(button->activeSelf());
  // Taken after Pause, so that only what happens during the pause is compared.
  const Snapshot frozen = Take();
  const double wall = engine.time.unscaledTime;
  Run(1.0f);
  ExpectSame(Take(), frozen, "a second into the pause");
  EXPECT_TRUE(menu->paused) << "the scheduled resume did not run in paused time";
  EXPECT_NEAR(engine.time.unscaledTime - wall, 1.0, 1e-6) << "the wall clock ran on";

  // Running on from the frozen state matches a run that never paused.
  menu->CancelInvoke("Resume");
  // The scheduled call is cancelled first. Left in place, it would fall due within the 0.1 s run
  // below and mix a second Resume into the result.
  menu->Resume();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(button->activeSelf());
  Run(0.1f);
  const Snapshot after = Take();
  EXPECT_NEAR(after.time - frozen.time, 0.1, 1e-6);
  EXPECT_NEAR(after.elapsed - frozen.elapsed, 0.1f, 1e-4f);
  EXPECT_NEAR(after.velocity.x, frozen.velocity.x, 0.05f) << "it carries on sideways";
  // Down is negative y. A drop of more than 0.5 in 0.1 s asks for an acceleration above 5 units
  // per second squared.
  EXPECT_LT(after.velocity.y, frozen.velocity.y - 0.5f) << "it carries on falling";
  EXPECT_LT(after.position.y, frozen.position.y);
}

TEST_F(PauseTest, EscapeTogglesAndLosingFocusPausesOnce) {
  engine.input.PressKey("Escape");
  Run(0.02f);
  EXPECT_TRUE(menu->paused);
  EXPECT_EQ(engine.time.timeScale, 0);
  engine.input.PressKey("Escape");
  Run(0.02f);
  EXPECT_FALSE(menu->paused);
  EXPECT_EQ(engine.time.timeScale, 1);

  engine.application.hasFocus = false;
  Run(0.02f);
  EXPECT_TRUE(menu->paused) << "the window went to the background";
  // Focus is still missing here. Only the moment of losing it may pause; a menu that looked at the
  // flag each frame would pause again during the next run.
  menu->Resume();
  Run(0.1f);
  EXPECT_FALSE(menu->paused) << "still in the background, but the player chose to go on";
  // Focus has to return before it can be lost again. Without this step the last block would pass
  // whatever pauseOnFocusLoss does, because no new loss would happen.
  engine.application.hasFocus = true;
  Run(0.02f);
  EXPECT_FALSE(menu->paused);

  menu->pauseOnFocusLoss = false;
  engine.application.hasFocus = false;
  Run(0.02f);
  EXPECT_FALSE(menu->paused);
}

TEST_F(PauseTest, LeavingTheSceneOrTheMenuPutsTheClockBack) {
  menu->Pause();
  engine.Destroy(&menu->gameObject());
  Run(0.02f);
  EXPECT_EQ(engine.time.timeScale, 1);

  GameObject* other = engine.CreateGameObject("Second Menu");
  Pause_Menu* second = other->AddComponent<Pause_Menu>();
  Run(0.02f);
  second->Pause();
  // No frame runs between this and the check, so switching the menu off must restore the scale at
  // once, whereas the destroyed menu above is given a short run.
  other->SetActive(false);
  EXPECT_EQ(engine.time.timeScale, 1);
}

TEST_F(PauseTest, NothingPausesOnceTheRaceUiIsHidden) {
  GameObject* raceUi = engine.CreateGameObject("Canvas");
  // Only the panel goes under the hidden canvas. The menu's own object stays active and still
  // receives the key, the direct call and the focus loss, so it has to refuse all three by itself.
  panel->transform().SetParent(&raceUi->transform());
  raceUi->SetActive(false);  // as the finish does
  engine.input.PressKey("Escape");
  Run(0.02f);
  menu->Pause();
  engine.application.hasFocus = false;
  Run(0.02f);
  EXPECT_FALSE(menu->paused);
  EXPECT_EQ(engine.time.timeScale, 1);
}

TEST(TimeScaleTest, GameTimeFollowsTheScaleAndABadScaleIsOne) {
  // Expected game time is scale times ten frames of 0.02 s: 0.5 gives 0.1. A negative or NaN scale
  // counts as 1 and gives 0.2.
  struct Case {
    const char* what;
    float scale;
    double expectedGameTime;  // after ten frames of 0.02 s
    float expectedScale;
  };
  const Case cases[] = {
      {"normal", 1, 0.2, 1}, {"half speed", 0.5f, 0.1, 0.5f}, {"paused", 0, 0, 0},
      {"negative", -1, 0.2, 1}, {"not a number", std::nanf(""), 0.2, 1},
  };
  for (const Case& c : cases) {
    Engine engine;
    engine.time.timeScale = c.scale;
    for (int i = 0; i < 10; ++i) engine.Step(0.02);
    EXPECT_NEAR(engine.time.time, c.expectedGameTime, 1e-9) << c.what;
    EXPECT_NEAR(engine.time.unscaledTime, 0.2, 1e-9) << c.what;
    // Read after the steps, because the engine writes the corrected scale back. NaN equals
    // nothing, itself included, so that row passes only with a real 1.
    EXPECT_EQ(engine.time.timeScale, c.expectedScale) << c.what;
  }
}

}  // namespace
}  // namespace tarmac::testing
