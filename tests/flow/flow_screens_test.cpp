// Progress keys, the level select screen, the game-over object and the win trigger.
#include <gtest/gtest.h>

#include <functional>

#include "flow/game_over_script.h"
#include "flow/level_selection.h"
#include "flow/load_levels.h"
#include "flow/progress_keys.h"
#include "flow/win_cracker_script.h"
#include "flow/flow_fixture.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event_system.h"

namespace tarmac {
namespace {

// Plays the game's own scenes in an engine without a window and checks what a player's action
// changes: the locks shown, the load a button starts, the effects and panels at the end of a race.
// Apart from the store-key case, everything builds on FlowTest, whose Reset swaps in a fresh
// engine, store and build list. A case loads a scene, steps one frame, acts, then looks objects up
// by path and reads the prefs and the scene manager's loads. Stored values go in before the scene
// loads, and objects have to be looked up again after a Reset or a load.
TEST(ProgressKeysTest, FreshStoreReadsZeroAndEmptyAndCarKeysAreNeverPadded) {
  Engine engine;
  Prefs& p = engine.prefs();
  for (const char* key : {progress::kTotalCoin, progress::kCurrentCar, progress::kCurrentLevelNumber,
                          progress::kLevelIndexNumber}) {
    EXPECT_EQ(p.GetInt(key), 0) << key;
  }
  EXPECT_EQ(p.GetString(progress::kAdsEnabled), "");
  EXPECT_EQ(p.GetString(progress::kAdsStatusIsSet), "");
  EXPECT_EQ(progress::PurchasedVehicleKey(0), "PrchasedVehicle0");
  EXPECT_EQ(progress::PurchasedVehicleKey(12), "PrchasedVehicle12");
  // The text of key 1 is the beginning of the text of key 10, so a lookup by prefix would make car
  // 10 look bought once car 1 is.
  p.SetInt(progress::PurchasedVehicleKey(1), 1);
  EXPECT_EQ(p.GetInt(progress::PurchasedVehicleKey(10)), 0);
  EXPECT_EQ(p.GetInt(progress::PurchasedVehicleKey(1)), 1);
}

class LevelSelectTest : public testing::FlowTest {
 protected:
  // Opens the level select screen with the stored value and counts the hidden locks.
  int HiddenLocksWith(std::optional<int> currentLevel) {
    // Each call starts from an empty store, so two calls can be compared in one expression, in
    // whichever order they are evaluated.
    Reset();
    // With nullopt the key stays absent, which is a different start from a stored 0 even though
    // both read as 0.
    if (currentLevel) engine().prefs().SetInt(progress::kCurrentLevelNumber, *currentLevel);
    scenes().LoadSceneNow(1);
    engine().Step(kDt);
    int hidden = 0;
    for (auto& lock : Get<level_selection>("Selector").Lock_imgs) hidden += lock->activeSelf() ? 0 : 1;
    return hidden;
  }
};

TEST_F(LevelSelectTest, LocksUpToTheStoredLevelAreHidden) {
  // The expected count is the stored value plus one, kept within 0 and the ten locks: an absent
  // value reads as 0 and hides one, 5 hides positions 0 to 5, 100 hides all ten, and -1 hides
  // none.
  EXPECT_EQ(HiddenLocksWith(std::nullopt), 1);
  EXPECT_EQ(HiddenLocksWith(5), 6);
  EXPECT_EQ(HiddenLocksWith(100), 10);
  EXPECT_EQ(HiddenLocksWith(-1), 0);
  // A replay of a lower level shows more locks on the next visit.
  EXPECT_LT(HiddenLocksWith(3), HiddenLocksWith(7));
}

TEST_F(LevelSelectTest, PickingALevelRecordsItAndLoadsItBehindThePanel) {
  scenes().LoadSceneNow(1);
  engine().Step(kDt);
  Button& level4 = Get<Button>("Canvas/Levels/Level 4");
  level4.Click();
  // No frame runs between the click and these checks, so the panel, the stored pick and the load
  // all have to come from the click itself.
  EXPECT_TRUE(Object("Canvas/LoadingPanel").activeSelf());
  EXPECT_EQ(engine().prefs().GetInt(progress::kLevelIndexNumber), 4);
  ASSERT_EQ(scenes().Loads().size(), 1u);
  EXPECT_EQ(Get<level_selection>("Selector").async->buildIndex(), 4);
  EXPECT_EQ(AdsController::adcounter, 0) << "no ad flags on this screen";
  // StepUntil gives up quietly after 400 frames, so the expectation after it is what fails if the
  // level never arrives.
  StepUntil([&] { return scenes().ActiveBuildIndex() == 4; });
  EXPECT_EQ(scenes().ActiveBuildIndex(), 4);
}

TEST_F(LevelSelectTest, PickingALevelTheBuildListLacksKeepsTheScreen) {
  // Keeps indexes 0 to 2: the level select screen at 1 can still be loaded, while Level 4 asks for
  // an index past the end.
  scenes().SetBuildList({scenes().BuildList().at(0), scenes().BuildList().at(1), scenes().BuildList().at(2)});
  scenes().LoadSceneNow(1);
  engine().Step(kDt);
  Get<Button>("Canvas/Levels/Level 4").Click();
  engine().Step(kDt);
  EXPECT_FALSE(Object("Canvas/LoadingPanel").activeSelf());
  EXPECT_TRUE(scenes().Loads().empty());
  EXPECT_EQ(scenes().ActiveBuildIndex(), 1);
  EXPECT_TRUE(engine().log.Contains("scene move to build index 4 refused: the build list has 3 scenes; staying in this one"));
}

// Presses go through the UI's own hit testing: a finger down and up at a button's centre.
TEST_F(LevelSelectTest, ALockTakesThePressOfItsLevelAndHidesItsNumber) {
  UiEventSystem::Of(engine());
  engine().prefs().SetInt(progress::kCurrentLevelNumber, 2);  // lock positions 0..2 open
  scenes().LoadSceneNow(1);
  engine().Step(kDt);
  // Down and up need a frame each, since the touches set here are taken up by the Step that
  // follows. The finger id and the point stay the same, so the two phases make one press without a
  // drag.
  auto press = [&](const std::string& level) {
    const Vector2 at = Get<RectTransform>("Canvas/Levels/" + level).ScreenCenter();
    engine().input.SetTouches({Touch{1, at, {}, TouchPhase::Began}});
    engine().Step(kDt);
    engine().input.SetTouches({Touch{1, at, {}, TouchPhase::Ended}});
    engine().Step(kDt);
  };
  struct Case {
    const char* level;
    bool locked;
  };
  // The open level comes last: its press starts a load, which would replace the screen under any
  // case after it.
  const Case cases[] = {{"Level 6", true}, {"Level 11", true}, {"Level 5", true}, {"Level 4", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Adding 6 to the pointer skips the characters of "Level ", so "Level 11" gives
    // "Canvas/Levels/Lock 11".
    const std::string lock = std::string("Canvas/Levels/Lock ") + (c.level + 6);
    EXPECT_EQ(Object(lock).activeSelf(), c.locked);
    const std::size_t loadsBefore = scenes().Loads().size();
    press(c.level);
    EXPECT_EQ(scenes().Loads().size(), loadsBefore + (c.locked ? 0 : 1));
    if (c.locked) {
      // The lock is drawn after the button and covers all of it, number included; the tile it
      // shows is exactly the button's size: a locked level looks as large as an open one.
      const Rect button = Get<RectTransform>(std::string("Canvas/Levels/") + c.level).ScreenRect();
      const Rect cover = Get<RectTransform>(lock).ScreenRect();
      EXPECT_LE(cover.x, button.x);
      EXPECT_LE(cover.y, button.y);
      EXPECT_GE(cover.x + cover.width, button.x + button.width);
      EXPECT_GE(cover.y + cover.height, button.y + button.height);
      const Rect tile = Get<RectTransform>(lock + "/Tile").ScreenRect();
      EXPECT_FLOAT_EQ(tile.x, button.x);
      EXPECT_FLOAT_EQ(tile.y, button.y);
      EXPECT_FLOAT_EQ(tile.width, button.width);
      EXPECT_FLOAT_EQ(tile.height, button.height);
      EXPECT_EQ(Get<Image>(lock).color, Get<Image>("Canvas/Backdrop").color) << "the rim is the backdrop's colour";
      EXPECT_GT(Object(lock).transform().GetSiblingIndex(), Object(std::string("Canvas/Levels/") + c.level).transform().GetSiblingIndex());
      EXPECT_EQ(Get<Image>(lock).color.a, 1.0f) << "opaque";
    }
  }
  EXPECT_EQ(engine().prefs().GetInt(progress::kLevelIndexNumber), 4);
}

// Home's "Kart race" is a level button for build index 12: it records the pick and loads the
// kart race behind the loading panel.
TEST_F(LevelSelectTest, HomesKartRaceButtonLoadsTheKartRace) {
  scenes().LoadSceneNow(0);
  engine().Step(kDt);
  // Drops what the home screen logged while starting, so the error check at the end covers only
  // the click and the load.
  engine().log.Clear();
  Get<Button>("Canvas/Kart Race").Click();
  EXPECT_TRUE(Object("Canvas/LoadingPanel").activeSelf());
  EXPECT_EQ(engine().prefs().GetInt(progress::kLevelIndexNumber), 12);
  StepUntil([&] { return scenes().ActiveBuildIndex() == 12; });
  EXPECT_EQ(scenes().ActiveBuildIndex(), 12);
  EXPECT_EQ(engine().ActiveScene().name, "kart_race");
  for (const LogLine& l : engine().log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

// A scene opened from its file, outside the build list, has no build index to load again: its
// restarts load the file again, as a level's restart loads the level.
TEST_F(LevelSelectTest, RestartsOfASceneOpenedFromAFileLoadTheFileAgain) {
  const std::string file = std::string(TARMAC_SOURCE_DIR) + "/content/scenes/test_drive.json";
  struct Case {
    const char* button;
    std::function<void()> press;
  };
  // The lambdas are made before Reset runs in the loop, so they look their objects up when called
  // and hold no reference from an earlier engine.
  const Case cases[] = {
      {"the pause menu's Restart", [&] {
         Get<Button>("Canvas/Pause Button").Click();
         Get<Button>("Canvas/Pause/Card/Restart").Click();
       }},
      {"a Load_Levels Restart", [&] {
         GameObject* loader = engine().CreateGameObject("Loader");
         auto* levels = loader->AddComponent<Load_Levels>();
         // The fields a scene file would fill are set by hand; a move without its loading screen
         // throws before it loads anything.
         levels->loadingScreen = &Object("Canvas/LoadingPanel");
         levels->loadingBar = &Get<Slider>("Canvas/LoadingPanel/Bar");
         levels->Restart();
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Reset();
    scenes().LoadSceneFileNow(file);
    ASSERT_EQ(scenes().ActiveBuildIndex(), -1);
    engine().Step(kDt);
    // The reloaded scene has an object at the same path, so only a changed id tells a rebuilt
    // scene from one left standing.
    const auto before = Object("Pause Menu").InstanceId();
    c.press();
    // The Load_Levels restart starts its load 1.5 s after the press, so the list is empty at first
    // and has to be tested before back() is called.
    StepUntil([&] { return !scenes().Loads().empty() && scenes().Loads().back()->isDone(); });
    ASSERT_EQ(scenes().Loads().size(), 1u);
    EXPECT_EQ(scenes().Loads().back()->file(), file);
    EXPECT_EQ(engine().ActiveScene().path, file);
    EXPECT_NE(Object("Pause Menu").InstanceId(), before) << "the scene was built again";
    // The pause menu's case stopped the clock on its way to Restart; the reloaded scene must not
    // start frozen.
    EXPECT_EQ(engine().time.timeScale, 1.0f);
    for (const LogLine& l : engine().log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  }
}

class RaceObjectsTest : public testing::FlowTest {
 protected:
  void SetUp() override {
    scenes().LoadSceneNow(3);
    // The flags alone are under test: the level's ad controller, which clears them, goes.
    for (auto* ads : engine().FindObjectsOfType<AdsController>()) engine().DestroyImmediate(&ads->gameObject());
    // The flags are static and outlive engines and scenes, so they are set again once the
    // controller is gone.
    AdsController::banner_hide = 1;
    AdsController::adcounter = 0;
    engine().Step(kDt);
    engine().log.Clear();
    car = engine().CreateGameObject("Player Car");
    car->tag = "Vehicle";
    rock = engine().CreateGameObject("Rock");
  }
  // Delivers a contact without physics: each side's record names the other object. Swapping the
  // arguments swaps which object comes first.
  void Touch(GameObject& a, GameObject& b) {
    Collision seenByA, seenByB;
    seenByA.gameObject = &b;
    seenByB.gameObject = &a;
    engine().DeliverContact(a, b, seenByA, seenByB);
  }
  GameObject* car = nullptr;
  GameObject* rock = nullptr;
};

TEST_F(RaceObjectsTest, OnlyThePlayersCarEndsTheRaceAtTheGameOverObject) {
  GameObject& gameOver = Object("Game Over");
  GameObject& panel = Object("Canvas/GameOverPanel");
  GameObject& finish = Object("Finish");
  EXPECT_TRUE(finish.activeSelf()) << "shown when the race starts";
  Touch(gameOver, *rock);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(AdsController::banner_hide, 1) << "unchanged from the fixture's value";
  // Set to 0 so that the 1 expected below can only come from the car's hit, not from the value
  // left by SetUp.
  AdsController::banner_hide = 0;
  Touch(*car, gameOver);  // either side may report the contact
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_FALSE(finish.activeSelf());
  EXPECT_EQ(AdsController::banner_hide, 1);
  EXPECT_EQ(AdsController::adcounter, 0);
}

TEST_F(RaceObjectsTest, AnythingEnteringTheWinTriggerShowsEveryEffect) {
  GameObject& trigger = Object("Win Trigger");
  // The rock has no "Vehicle" tag, so this trigger, unlike the game-over object, must not filter
  // by tag.
  engine().DeliverTriggerEnter(trigger, *rock);
  EXPECT_TRUE(Object("Effects/Confetti Left").activeSelf());
  EXPECT_TRUE(Object("Effects/Confetti Right").activeSelf());
  engine().DeliverTriggerEnter(trigger, *car);  // again: nothing changes, nothing fails
  EXPECT_TRUE(Object("Effects/Confetti Left").activeSelf());
  // With the list emptied, entering must be a quiet no-op. SetUp cleared the log, so the last
  // check covers all three entries.
  Get<WinCrackerScript>("Win Trigger").WinCrackerParticle.clear();
  engine().DeliverTriggerEnter(trigger, *rock);
  EXPECT_TRUE(engine().log.Lines().empty());
}

}  // namespace
}  // namespace tarmac
