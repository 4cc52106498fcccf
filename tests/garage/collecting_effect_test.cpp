// The coin counter and the collecting effect: credits per arrival, the emission timing, the
// pool's reuse and growth, the sound modes, the two spreads and the errors.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "flow/progress_keys.h"
#include "garage/collecting_animation.h"
#include "garage/collecting_effect_controller.h"
#include "garage/item_displayer.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/temp_dir.h"

namespace tarmac {
namespace {

// A canvas with the counter at the top right, the pop point in the middle and the controller;
// the coin template is a UI image with a CollectingAnimation.
const char* kScene = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ],
    "children": [
      { "name": "Counter", "components": [ { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-100, -50] },
                                           { "type": "ItemDisplayer", "_itemDisplay": "Canvas/Counter/Amount" } ],
        "children": [ { "name": "Amount", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] },
      { "name": "Plain", "components": [ { "type": "RectTransform" } ] },
      { "name": "Pop", "components": [ { "type": "RectTransform", "sizeDelta": [10, 10] } ] } ] },
  { "name": "Effect", "components": [
      { "type": "AudioSource", "clip": "@synth/coin", "playOnAwake": false },
      { "type": "CollectingEffectController", "_emissionRate": 0.1, "_itemDisplayer": "Canvas/Counter",
        "_popPosition": "Canvas/Pop", "_itemPrefab": "@coin.json" } ] } ] })";

// The template the scene's controller names as @coin.json. Its image starts disabled, so a coin is
// invisible until its flight shows it; a test can pass Open a different template instead.
const char* kCoin = R"({ "name": "Coin", "components": [
  { "type": "RectTransform", "sizeDelta": [40, 40] }, { "type": "Image", "enabled": false },
  { "type": "CollectingAnimation", "_image": "" } ] })";

class CoinTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.02;

  // Every test starts from the standard template with one frame already run. Calling Open again
  // replaces the engine, and with it the store, the log and the pool.
  CoinTest() { Open(kCoin); }
  void Open(const std::string& coin) {
    engine_ = std::make_unique<Engine>();
    // Both files must be on disk before the load, since the scene refers to the coin file by name.
    dir_.Write("coins.json", kScene);
    dir_.Write("coin.json", coin);
    SceneManager::Of(*engine_).LoadSceneFileNow(dir_.Path("coins.json"));
    engine_->Step(kDt);
  }
  Engine& engine() { return *engine_; }
  // Looked up on each call because Open destroys the previous engine; a reference kept across an
  // Open would dangle.
  CollectingEffectController& Effect() { return *engine().Find("Effect")->GetComponent<CollectingEffectController>(); }
  int Balance() { return engine().prefs().GetInt(progress::kTotalCoin); }
  std::string CounterText() {
    return engine().Find("Canvas")->transform().Find("Counter/Amount")->gameObject().GetComponent<Text>()->text;
  }
  int Flying() {
    int n = 0;
    for (auto& item : Effect()._itemList) n += item->_animationRunning ? 1 : 0;
    return n;
  }
  // Steps until every item has landed (or the limit), calling `each` after every frame.
  void Land(const std::function<void()>& each = {}) {
    // The check follows the frame, so at least one frame runs even when nothing is flying. Between
    // launches of a batch it relies on flights lasting longer than the 0.1 s emission gap, or it
    // would return early. The limit of 500 frames is 10 s and reports nothing itself; the caller's
    // checks must notice.
    for (int i = 0; i < 500; ++i) {
      engine().Step(kDt);
      if (each) each();
      if (Flying() == 0) return;
    }
  }

  testing::TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(CoinTest, EveryArrivalCreditsFiftyAndTheCounterFollowsEachStepAtOnce) {
  engine().prefs().SetInt(progress::kTotalCoin, 30);
  Effect().CollectItem(5);
  std::vector<int> balances{Balance()};
  Land([&] {
    // One entry is added per frame in which the balance changed. Two arrivals credited in the same
    // frame would show up as a single step of 100 and break the expected list, so this also proves
    // that arrivals are spread out.
    if (Balance() != balances.back()) balances.push_back(Balance());
    EXPECT_EQ(CounterText(), std::to_string(Balance()));
  });
  EXPECT_EQ(balances, (std::vector<int>{30, 80, 130, 180, 230, 280}));
  // Items stay in the pool, idle and invisible.
  ASSERT_EQ(Effect()._itemList.size(), 5u);
  for (auto& item : Effect()._itemList) EXPECT_FALSE(item->_image->enabled());
}

TEST_F(CoinTest, ItemsOfABatchLeaveOneEmissionApart) {
  const double first = engine().time.time;
  Effect().CollectItem(5);
  // The first item leaves inside CollectItem itself, so its launch time is the time of the call,
  // before any frame.
  std::vector<double> launched{first};
  for (int i = 0; i < 40 && launched.size() < 5; ++i) {
    const double frame = engine().time.time;
    engine().Step(kDt);
    // Growth of the pool stands for a launch. That holds as long as no earlier item has landed
    // during the batch, because an idle one would be reused and the size would not change.
    if (Effect()._itemList.size() > launched.size()) launched.push_back(frame);
  }
  ASSERT_EQ(launched.size(), 5u);
  // Five items have four gaps between them: 4 times 0.1 s is 0.4 s, or 20 frames.
  EXPECT_NEAR(launched[4] - launched[0], 0.4, 1e-9);
}

TEST_F(CoinTest, AnOverlappingBatchGrowsThePoolAndALaterOneReusesIt) {
  Effect().CollectItem(3);
  // The third item leaves 0.2 s after the first, and 15 frames cover 0.3 s, so all have left and
  // none has landed yet.
  for (int i = 0; i < 15; ++i) engine().Step(kDt);  // all three in flight
  ASSERT_EQ(Flying(), 3);
  Effect().CollectItem(5);
  Land();
  // Every position the second batch looked at was busy: its own new items included.
  EXPECT_EQ(Effect()._itemList.size(), 8u);
  const std::vector<Ref<CollectingAnimation>> pool = Effect()._itemList;
  // All eight items are idle by now, so a batch of eight needs exactly the existing pool;
  // comparing the references also shows that neither an item nor its place changed.
  Effect().CollectItem(8);
  Land();
  EXPECT_EQ(Effect()._itemList, pool) << "idle items are reused in place";
  // The three batches together: 3 + 5 + 8 arrivals at 50 each, 800 coins.
  EXPECT_EQ(Balance(), 16 * 50);
}

TEST_F(CoinTest, NoQuantityLaunchesNothing) {
  const int before = Balance();
  for (int quantity : {0, -3}) {
    Effect().CollectItem(quantity);
    engine().Step(kDt);
    EXPECT_TRUE(Effect()._itemList.empty());
    // Running on for a frame would also reveal a credit given late, without any item in the pool.
    Land();
    EXPECT_EQ(Balance(), before) << "no coin arrived for a quantity of " << quantity;
  }
}

struct SoundCase {
  CollectingAnimation::PLAY_SOUND_MODE mode;
  bool atLaunch;
  bool atArrival;
};

TEST_F(CoinTest, TheSoundPlaysAtLaunchAtArrivalOrNever) {
  using Mode = CollectingAnimation::PLAY_SOUND_MODE;
  const SoundCase cases[] = {{Mode::NONE, false, false}, {Mode::AT_BEGINNING, true, false}, {Mode::AT_THE_END, false, true}};
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // A fresh engine for each mode, so no item or sound from the previous case is left over.
    Open(kCoin);
    Effect()._playSoundMode = c.mode;
    AudioSource& sound = *Effect()._audioSource;
    Effect().CollectItem(1);
    // Checked before any frame, so a launch sound must start within CollectItem.
    EXPECT_EQ(sound.isPlaying(), c.atLaunch);
    // Silences the launch sound, so that the check after the landing can only see one started on
    // arrival. Land returns in the frame of the arrival, while that clip is still playing.
    sound.Stop();
    Land();
    EXPECT_EQ(sound.isPlaying(), c.atArrival);
  }
}

TEST_F(CoinTest, UpwardItemsRiseWhileExplosionItemsScatterBothWays) {
  using Expansion = CollectingAnimation::EXPANSION_MODE;
  for (Expansion mode : {Expansion::UPWARD, Expansion::EXPLOSION}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Open(kCoin);
    Effect()._expansionMode = mode;
    // Without a gap between launches the twelve items are at a similar stage of their flight when
    // their heights are compared.
    Effect()._emissionRate = 0;
    const float popY = engine().Find("Canvas")->transform().Find("Pop")->position().y;
    Effect().CollectItem(12);
    for (int i = 0; i < 15; ++i) engine().Step(kDt);  // inside the spread
    int above = 0, below = 0;
    // An item level with the pop point counts as below, so the upward mode has to lift every one
    // of them strictly above it.
    for (auto& item : Effect()._itemList) (item->transform().position().y > popY ? above : below) += 1;
    if (mode == Expansion::UPWARD) {
      EXPECT_EQ(below, 0);
    } else {
      EXPECT_GT(above, 0);
      EXPECT_GT(below, 0);
    }
  }
}

TEST_F(CoinTest, TheCounterShowsABalanceChangedElsewhereOnTheNextFrame) {
  // Written straight to the store, past the counter, which therefore has to read the balance again
  // during its own update.
  engine().prefs().SetInt(progress::kTotalCoin, 1234);
  engine().Step(kDt);
  EXPECT_EQ(CounterText(), "1234");
  engine().Find("Canvas")->transform().Find("Counter")->gameObject().GetComponent<ItemDisplayer>()->AddItem(6);
  // AddItem updates text and store within the call: 1234 + 6 is visible with no frame in between.
  EXPECT_EQ(CounterText(), "1240");
  EXPECT_EQ(Balance(), 1240);
}

struct CreditCase {
  int balance;
  int quantity;
  int after;
};

// The balance is held at the ends of what the store's int can hold: a credit never wraps it, and
// the counter shows and the store keeps the held value.
TEST_F(CoinTest, ACreditPastEitherEndOfTheBalanceIsHeldAtThatEnd) {
  // Rows come in neighbours round the limit: 500 below the top plus 500 reaches it exactly, 499
  // below would pass it by one and is held, and 51 below plus 50 stays one short. Negative amounts
  // follow the same rule at INT_MIN, and a negative balance such as -50 is kept, not raised to
  // zero.
  const CreditCase cases[] = {
      {INT_MAX - 500, 500, INT_MAX},     {INT_MAX - 499, 500, INT_MAX}, {INT_MAX - 50, 50, INT_MAX},
      {INT_MAX - 51, 50, INT_MAX - 1},   {INT_MAX, 50, INT_MAX},        {INT_MAX, INT_MAX, INT_MAX},
      {INT_MAX, -50, INT_MAX - 50},      {INT_MIN + 10, -50, INT_MIN},  {INT_MIN, INT_MIN, INT_MIN},
      {-100, 50, -50},
  };
  ItemDisplayer& counter = *engine().Find("Canvas")->transform().Find("Counter")->gameObject().GetComponent<ItemDisplayer>();
  for (const CreditCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.quantity));
    // No frame runs between this write and the credit, so the counter still holds the previous
    // case's result. AddItem must start from the store: in the last row the counter holds INT_MIN
    // while the store says -100, and -50 is expected.
    engine().prefs().SetInt(progress::kTotalCoin, c.balance);
    counter.AddItem(c.quantity);
    EXPECT_EQ(Balance(), c.after);
    EXPECT_EQ(counter._itemQuantity, c.after);
    EXPECT_EQ(CounterText(), std::to_string(c.after));
  }
}

// A race's reward of ten coins, collected with the balance just short of the top.
TEST_F(CoinTest, ABatchCollectedNearTheTopFillsTheBalanceAndNeverWrapsIt) {
  engine().prefs().SetInt(progress::kTotalCoin, INT_MAX - 120);
  Effect().CollectItem(10);
  std::vector<int> balances{Balance()};
  Land([&] {
    if (Balance() != balances.back()) balances.push_back(Balance());
  });
  // Two full credits leave 20 coins of room, so the third adds just those 20. The other seven
  // arrivals change nothing and add no entry to the list.
  EXPECT_EQ(balances, (std::vector<int>{INT_MAX - 120, INT_MAX - 70, INT_MAX - 20, INT_MAX}));
  EXPECT_EQ(CounterText(), std::to_string(INT_MAX));
}

TEST_F(CoinTest, ATemplateWithoutTheAnimationOrACounterlessDestinationStopsTheBatch) {
  // This template has an image but no CollectingAnimation, so nothing may enter the pool, and
  // three requested items must give one log line rather than three.
  Open(R"({ "name": "Coin", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] })");
  Effect().CollectItem(3);
  EXPECT_TRUE(Effect()._itemList.empty());
  ASSERT_EQ(engine().log.Lines().size(), 1u);
  EXPECT_NE(engine().log.Lines()[0].text.find("CollectingAnimation"), std::string::npos) << engine().log.Lines()[0].text;

  Open(kCoin);
  // Plain is a valid position on the canvas but has no ItemDisplayer to credit. The new engine's
  // log starts empty, so the single line counted below belongs to this case.
  Effect()._itemDisplayer = &engine().Find("Canvas")->transform().Find("Plain")->gameObject().transform();
  Effect().CollectItem(3);
  Land();
  EXPECT_EQ(Balance(), 0);
  EXPECT_FALSE(Effect()._itemList.front()->_animationRunning) << "the item never left";
  ASSERT_EQ(engine().log.Lines().size(), 1u);
  EXPECT_NE(engine().log.Lines()[0].text.find("Canvas/Plain"), std::string::npos) << engine().log.Lines()[0].text;
}

TEST_F(CoinTest, TheDelayedCallLaunchesItsBatchOneSecondLater) {
  Effect().Call_collectItem();
  const double called = engine().time.time;
  // Stays negative until the pool first fills, which ends the loop. The 80 frames cover 1.6 s,
  // beyond the expected 1 s; with no launch at all the value of -1 fails the check below.
  double launched = -1;
  for (int i = 0; i < 80 && launched < 0; ++i) {
    const double frame = engine().time.time;
    engine().Step(kDt);
    if (!Effect()._itemList.empty()) launched = frame;
  }
  EXPECT_NEAR(launched - called, 1.0, 1e-9);
  Land();
  EXPECT_EQ(Balance(), CollectingEffectController::kDelayedBatch * 50);
}

}  // namespace
}  // namespace tarmac
