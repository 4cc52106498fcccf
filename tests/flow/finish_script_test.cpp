// The finish sequence on a real race level: the timeline's steps and their frames, the claim
// search and the claim record, the three moves, and repeated contacts and presses.
#include <gtest/gtest.h>

#include <set>

#include "flow/finish_script.h"
#include "flow/flow_fixture.h"
#include "flow/progress_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/store/prefs.h"

namespace tarmac {
namespace {

// Drives the finish object of a loaded race level by delivering contacts and calling its handlers
// by name, then checks what was switched, stored or loaded, and at which game time. Open replaces
// the engine, so references into the earlier one are dead, and runs one frame so that the level's
// ad controller clears its flags before a case sets them. After that, time moves when a case steps
// the engine by 0.02 s, so a check with no step before it shows what the call itself did.
class FinishTest : public testing::FlowTest {
 protected:
  void Open(int level) {
    Reset();
    scenes().LoadSceneNow(level);
    engine().Step(kDt);
    car = engine().CreateGameObject("Player Car");
    car->tag = "Vehicle";
  }
  finishScript& Finish() { return Get<finishScript>("Finish"); }
  // Goes through the type's handler table and not through a button, so a hidden panel does not
  // stop the call. The name must be in the table, since the result is called straight away.
  void Press(const std::string& handler) {
    finishScript& f = Finish();
    f.Type().FindHandler(handler)->call(&f, f, {});
  }
  void Touch(GameObject& other) {
    Collision seenByFinish{&other, {}, {}, {}};
    Collision seenByOther{&Object("Finish"), {}, {}, {}};
    engine().DeliverContact(Object("Finish"), other, seenByFinish, seenByOther);
  }
  // Root objects of the active scene: a claimed car's model is placed as one.
  std::size_t Roots() { return engine().ActiveScene().roots().size(); }

  GameObject* car = nullptr;
};

struct Step {
  const char* object;  // path of what the step switches
  bool shown;          // shown (true) or hidden by it
  double at;           // seconds after the contact
};

TEST_F(FinishTest, TheTimelineSwitchesEachObjectOnItsFrame) {
  const Step steps[] = {
      {"Canvas", false, 0},  // the race UI
      {"Finish Effects/Finish Flash", true, 0},
      {"Finish Effects/Finish Flash", false, 1.5},
      {"Finish/Finish Camera", true, 1.5},
      {"Finish Effects/Confetti Left", true, 1.5},
      {"Finish Canvas/Finish Panel", true, 3.5},
      {"Finish Canvas/Finish Panel/Victory", true, 3.5},
      {"Finish Effects/Confetti Left", false, 4.5},
      {"Finish Canvas/Finish Panel/Victory", false, 4.5},
      {"Finish Canvas/Finish Panel/Coin Panel", true, 4.5},
      {"Finish Effects/Coin Shower", true, 4.5},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.object) + (s.shown ? " shown" : " hidden"));
    Open(5);
    GameObject& target = Object(s.object);
    if (s.shown && s.at > 0) {
      // Objects hidden by a later step must first have been shown by an earlier one.
      ASSERT_FALSE(target.activeSelf());
    }
    const double contact = engine().time.time;
    Touch(*car);
    if (s.at == 0) {
      EXPECT_EQ(target.activeSelf(), s.shown);
      continue;
    }
    // The object may still be hidden from the start, so its showing is awaited first. Confetti
    // Left is shown at 1.5 s and hidden at 4.5 s; without this wait the next line would be
    // satisfied before the first frame. 4.5 s is 225 frames, within StepUntil's limit of 400.
    if (!s.shown) StepUntil([&] { return target.activeSelf(); });
    EXPECT_NEAR(StepUntil([&] { return target.activeSelf() == s.shown; }) - contact, s.at, 1e-9);
  }
}

TEST_F(FinishTest, TheContactAsksForAnInterstitialAtOnceAndKeepsTheBanner) {
  Open(5);
  AdsController::banner_hide = 0;
  Touch(*car);
  EXPECT_EQ(AdsController::adcounter, 1);
  EXPECT_EQ(AdsController::banner_hide, 1);
  EXPECT_TRUE(Get<AudioSource>("Finish").isPlaying());
}

TEST_F(FinishTest, OnlyThePlayersCarStartsTheFinishByContactOrByDrivingThrough) {
  Open(5);
  GameObject* rock = engine().CreateGameObject("Rock");
  Touch(*rock);
  engine().DeliverTriggerEnter(Object("Finish"), *rock);
  EXPECT_TRUE(Object("Canvas").activeSelf());
  EXPECT_EQ(AdsController::adcounter, 0);
  // The finish is the second object here and the first one above, so the event has to reach it in
  // either position.
  engine().DeliverTriggerEnter(*car, Object("Finish"));
  EXPECT_FALSE(Object("Canvas").activeSelf());
}

struct Claim {
  const char* name;
  int listLength;
  std::set<int> owned;
  int current;
  // Equal to listLength when the search finds nothing, and then no model is placed.
  int offered;   // j after the search
  bool modelShown;
  int recorded;  // the car Claim_car makes current and owned
};

// A current car at the last index sends the search to 0 whatever is owned: current 9 of 10, with 0
// and 9 owned, offers 0. Otherwise the lowest index not owned is taken, so 0 to 2 owned offers 3.
// With all 10 owned, j ends at 10 and the claim records 9. The store is filled after the level has
// started, which works because the search reads it when called.
TEST_F(FinishTest, TheClaimSearchOffersTheFirstCarNotOwnedAndTheClaimRecordsIt) {
  const Claim cases[] = {
      {"fresh store", 10, {}, 0, 0, true, 0},
      {"owned 0 to 2, current 2", 10, {0, 1, 2}, 2, 3, true, 3},
      {"current car is the last", 10, {0, 9}, 9, 0, true, 0},
      {"all owned", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, 10, false, 9},
      {"shorter list all owned", 4, {0, 1, 2, 3}, 1, 4, false, 3},
      {"shorter list, current its last", 4, {0, 1, 2, 3}, 3, 0, true, 0},
      {"empty list", 0, {}, 0, 0, false, 0},
  };
  for (const Claim& c : cases) {
    SCOPED_TRACE(c.name);
    Open(5);
    Prefs& prefs = engine().prefs();
    for (int k : c.owned) prefs.SetInt(progress::PurchasedVehicleKey(k), 1);
    prefs.SetInt(progress::kCurrentCar, c.current);
    finishScript& f = Finish();
    ASSERT_FALSE(f.car_Claim.empty());
    f.car_Claim.assign(static_cast<std::size_t>(c.listLength), f.car_Claim.front());
    const std::size_t roots = Roots();
    Press("Show_Claim_cars");
    EXPECT_TRUE(Object("Finish Canvas/Finish Panel/Claim Panel").activeSelf());
    EXPECT_EQ(f.j, c.offered);
    EXPECT_EQ(Roots() - roots, c.modelShown ? 1u : 0u);
    Press("Claim_car");
    EXPECT_EQ(prefs.GetInt(progress::kCurrentCar), c.recorded);
    EXPECT_EQ(prefs.GetInt(progress::PurchasedVehicleKey(c.recorded)), 1);
    EXPECT_TRUE(Object("Finish Canvas/Finish Panel/Unlocked Panel").activeSelf());
  }
}

TEST_F(FinishTest, TheClaimPanelComesTwoPointSevenSecondsAfterTheCallAndASecondCallPlacesASecondModel) {
  Open(5);
  const std::size_t roots = Roots();
  GameObject& panel = Object("Finish Canvas/Finish Panel/Claim Panel");
  const double pressed = engine().time.time;
  Press("Call_Claim_cars");
  EXPECT_NEAR(StepUntil([&] { return panel.activeSelf(); }) - pressed, 2.7, 1e-9);
  Press("Call_Claim_cars");
  // The panel is already up from the first call, so the second one is recognised by the count of
  // root objects.
  StepUntil([&] { return Roots() == roots + 2; });
  EXPECT_EQ(Roots(), roots + 2);
}

struct Move {
  const char* button;
  int fromLevel;
  double panelAt;  // seconds from the press
  double loadAt;
  int loaded;
};

TEST_F(FinishTest, EachMoveShowsThePanelAndLoadsItsSceneOnItsFrame) {
  // Claim_car and Loss_it go on to the next index, 5 to 6, but from 11 they lead to 1, the level
  // select screen. Restart loads the level's own index and Home loads 0.
  const Move moves[] = {
      {"Claim_car", 5, 2.0, 2.6, 6}, {"Loss_it", 5, 2.0, 2.6, 6},   {"Claim_car", 11, 2.0, 2.6, 1},
      {"Loss_it", 11, 2.0, 2.6, 1},  {"Restart", 5, 0.5, 1.5, 5},   {"Home", 5, 0.5, 1.5, 0},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(std::string(m.button) + " from " + std::to_string(m.fromLevel));
    Open(m.fromLevel);
    AdsController::banner_hide = 1;
    AdsController::adcounter = 0;
    GameObject& panel = Object("Finish Canvas/LoadingPanel");
    const double pressed = engine().time.time;
    Press(m.button);
    EXPECT_EQ(AdsController::banner_hide, 0);
    EXPECT_EQ(AdsController::adcounter, 1);
    EXPECT_NEAR(StepUntil([&] { return panel.activeSelf(); }) - pressed, m.panelAt, 1e-9);
    EXPECT_NEAR(StepUntil([&] { return !scenes().Loads().empty(); }) - pressed, m.loadAt, 1e-9);
    ASSERT_EQ(scenes().Loads().size(), 1u);
    EXPECT_EQ(scenes().Loads().back()->buildIndex(), m.loaded);
    EXPECT_EQ(Finish().async, scenes().Loads().back());
  }
}

TEST_F(FinishTest, RepeatedContactsAndPressesRunAgainAndAsyncFollowsTheLaterLoad) {
  Open(5);
  Touch(*car);
  // One frame between the contacts keeps the two timelines 0.02 s apart, so when the first shows
  // the coin panel the second still has its Show_Coin_panel call pending.
  engine().Step(kDt);
  Touch(*car);
  EXPECT_TRUE(Finish().IsInvoking("Show_Particles"));
  StepUntil([&] { return Object("Finish Canvas/Finish Panel/Coin Panel").activeSelf(); });
  EXPECT_TRUE(Finish().IsInvoking("Show_Coin_panel")) << "the second copy of the timeline is still running";
  Press("Restart");
  // Both buttons load 1.5 s after their press. With Home pressed one frame later, its load comes
  // second and async ends up on it.
  engine().Step(kDt);
  Press("Home");
  StepUntil([&] { return scenes().Loads().size() == 2; });
  ASSERT_EQ(scenes().Loads().size(), 2u);
  EXPECT_EQ(scenes().Loads()[1]->buildIndex(), 0);
  EXPECT_EQ(Finish().async, scenes().Loads()[1]);
}

TEST_F(FinishTest, AMissingReferenceEndsItsStepButStepsScheduledEarlierStillRun) {
  Open(5);
  // The contact stops at this empty reference. The ad counter and the scheduling of the camera
  // come before it in the handler, the flash after it.
  Finish().Hide_Ui.Reset();
  Touch(*car);
  EXPECT_FALSE(Object("Finish Effects/Finish Flash").activeSelf()) << "the rest of the contact step is skipped";
  EXPECT_EQ(AdsController::adcounter, 1) << "what was written before the failure stays";
  StepUntil([&] { return Object("Finish/Finish Camera").activeSelf(); });
  EXPECT_TRUE(Object("Finish/Finish Camera").activeSelf());
}

TEST_F(FinishTest, ExtraCarsOfTheSceneAreHiddenWhenTheFinishStarts) {
  // Open is not used because it runs a frame: the car must be in car_fakes before the finish's
  // first frame, in which the list is hidden.
  Reset();
  scenes().LoadSceneNow(5);
  GameObject* fake = engine().CreateGameObject("Parked Car");
  Get<finishScript>("Finish").car_fakes.push_back(fake);
  engine().Step(kDt);
  EXPECT_FALSE(fake->activeSelf());
}

}  // namespace
}  // namespace tarmac
