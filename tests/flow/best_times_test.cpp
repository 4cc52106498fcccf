// Best times: only a faster finish replaces one, bad times are refused, unreadable stored values
// count as none; the race timer stops at the car's touch and shows "new best"; the level select
// shows each level's time.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/best_times.h"
#include "flow/medals.h"
#include "flow/flow_fixture.h"
#include "flow/progress_keys.h"
#include "flow/race_timer.h"
#include "platform/core/errors.h"
#include "platform/store/prefs.h"
#include "platform/ui/text.h"

namespace tarmac {
namespace {

// Checks the best-time rules first on their own, against the prefs of a bare engine, then through
// a timer in a loaded level and through the texts of the level select. The state they share is the
// prefs: a time goes in as float seconds and is kept as whole milliseconds in an int under the
// level's key. In the timer tests, Race builds the level, steps advance the clock and Touch ends
// the race, after which texts, badge and prefs are read. Stored values must be in place before the
// scene that shows them is loaded.
TEST(BestTimesTest, OnlyAFasterFinishReplacesTheBestTime) {
  struct Finish {
    float seconds;
    bool replaces;
    float bestAfter;
  };
  const Finish finishes[] = {
      {72.5f, true, 72.5f},     // the first finish sets it
      {80.0f, false, 72.5f},    // slower
      {72.5f, false, 72.5f},    // a tie is not faster
      {72.5004f, false, 72.5f}, // within the same millisecond
      {61.25f, true, 61.25f},
      {61.249f, true, 61.249f}, // one millisecond is enough
  };
  // One engine serves the whole table, so each row races against the best the rows above it left;
  // reordering them changes what is expected.
  Engine engine;
  for (const Finish& f : finishes) {
    EXPECT_EQ(BestTimes::Record(engine.prefs(), 3, f.seconds), f.replaces) << f.seconds;
    // The tolerance is a tenth of a millisecond, fine enough to tell 61.25 from 61.249.
    EXPECT_NEAR(*BestTimes::Get(engine.prefs(), 3), f.bestAfter, 1e-4f) << f.seconds;
  }
  EXPECT_EQ(engine.prefs().GetInt(progress::BestTimeKey(3)), 61249);
  EXPECT_EQ(BestTimes::Get(engine.prefs(), 4), std::nullopt) << "each level has its own";
  EXPECT_EQ(progress::BestTimeKey(11), "Best_Time11");
}

TEST(BestTimesTest, TimesNoRaceCanTakeAreRefusedAndChangeNothing) {
  Engine engine;
  BestTimes::Record(engine.prefs(), 2, 50);
  // 0.0004 s is above zero but rounds to 0 ms, and 3e6 s is 3,000,000,000 ms, more than a 32-bit
  // int holds. NaN compares false with everything, so a plain "not above zero" comparison has to
  // be written with it in mind.
  for (float bad : {0.0f, -3.0f, 0.0004f, std::nanf(""), INFINITY, 3e6f}) {
    EXPECT_THROW(BestTimes::Record(engine.prefs(), 2, bad), InvalidArgumentError) << bad;
  }
  EXPECT_EQ(BestTimes::Get(engine.prefs(), 2), 50.0f);
}

TEST(BestTimesTest, AnUnreadableStoredTimeCountsAsNoneAndTheNextFinishReplacesIt) {
  Engine engine;
  // The plus turns each lambda into a plain function pointer; without it the three would have
  // different types and could not share one braced list.
  for (auto store : {+[](Prefs& p) { p.SetString(progress::BestTimeKey(5), "1:02"); },
                     +[](Prefs& p) { p.SetInt(progress::BestTimeKey(5), 0); },
                     +[](Prefs& p) { p.SetInt(progress::BestTimeKey(5), -4000); }}) {
    store(engine.prefs());
    EXPECT_EQ(BestTimes::Get(engine.prefs(), 5), std::nullopt);
    // Read as a time, 0 or -4000 ms would be faster than any finish and 99 s could never replace
    // it. Each pass first overwrites the 99000 left by the one before.
    EXPECT_TRUE(BestTimes::Record(engine.prefs(), 5, 99));
    EXPECT_EQ(engine.prefs().GetInt(progress::BestTimeKey(5)), 99000);
  }
}

TEST(BestTimesTest, FormatsMinutesSecondsAndHundredths) {
  // 59.999 must be rounded to hundredths before the minutes are split off, or it would read
  // 0:60.00. Zero is formatted as a time although Record refuses it; a negative value gives the
  // same dashes as no time.
  const std::pair<std::optional<float>, const char*> cases[] = {
      {0.0f, "0:00.00"},   {5.5f, "0:05.50"},  {65.32f, "1:05.32"}, {59.999f, "1:00.00"},
      {600.0f, "10:00.00"}, {std::nullopt, "--:--.--"}, {-1.0f, "--:--.--"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(BestTimes::Format(seconds), text);
}

class RaceTimerTest : public testing::FlowTest {
 protected:
  // A race level with a timer on a finish of our own, its texts and badge made here.
  Race_Timer& Race(std::optional<int> storedBestMs) {
    // Comes before anything is stored: tests call Race once per table row, and a best or medal
    // kept by one row must not decide the next.
    Reset();
    if (storedBestMs) engine().prefs().SetInt(progress::BestTimeKey(2), *storedBestMs);
    // The index loaded here is the level number in the keys the tests read back, BestTimeKey(2)
    // and MedalKey(2).
    scenes().LoadSceneNow(2);
    GameObject* finish = engine().CreateGameObject("Timed Finish");
    auto* t = finish->AddComponent<Race_Timer>();
    t->timerText = engine().CreateGameObject("Timer")->AddComponent<Text>();
    t->bestTimeText = engine().CreateGameObject("Best")->AddComponent<Text>();
    t->finishTimeText = engine().CreateGameObject("Finish Time")->AddComponent<Text>();
    t->finishBestText = engine().CreateGameObject("Finish Best")->AddComponent<Text>();
    t->newBestBadge = engine().CreateGameObject("New Best");
    car = engine().CreateGameObject("Player Car");
    car->tag = "Vehicle";
    // No step has run since the timer was added, so a test can still set waitForStart or the medal
    // times before its first frame.
    return *t;
  }
  // Calls the handler directly instead of going through physics, so the race ends between two
  // steps and the touch itself adds no time.
  void Touch(Race_Timer& t, GameObject& other) {
    Collision c;
    c.gameObject = &other;
    t.OnCollisionEnter(c);
  }
  // Null until Race has run, and set anew by each call.
  GameObject* car = nullptr;
};

TEST_F(RaceTimerTest, TheClockRunsFromTheStartToTheCarsTouchAndKeepsANewBest) {
  struct Case {
    const char* what;
    std::optional<int> storedBestMs;
    bool newBest;
    int bestAfterMs;
  };
  const Case cases[] = {
      {"first finish", std::nullopt, true, 1000},
      {"beats the best", 1500, true, 1000},
      {"slower than the best", 800, false, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Race_Timer& t = Race(c.storedBestMs);
    engine().Step(kDt);
    EXPECT_EQ(t.bestTimeText->text, "BEST " + BestTimes::Format(c.storedBestMs ? std::optional<float>(*c.storedBestMs / 1000.0f)
                                                                             : std::nullopt));
    EXPECT_FALSE(t.newBestBadge->activeSelf());
    while (t.elapsed < 1.0f - 1e-4f) engine().Step(kDt);
    // The clock stands at 1 s here. The loop above allows 1e-4 s of slack because summed 0.02 s
    // steps can end just short, and one step more would finish at 1.02 s.
    Touch(t, *engine().CreateGameObject("Rock"));
    EXPECT_TRUE(t.running) << "only the player's car stops it";
    Touch(t, *car);
    EXPECT_FALSE(t.running);
    EXPECT_EQ(t.newBest, c.newBest);
    EXPECT_EQ(t.newBestBadge->activeSelf(), c.newBest);
    EXPECT_EQ(t.finishTimeText->text, "0:01.00");
    EXPECT_EQ(t.finishBestText->text, "BEST " + BestTimes::Format(c.bestAfterMs / 1000.0f)) << "the best this race leaves";
    EXPECT_EQ(engine().prefs().GetInt(progress::BestTimeKey(2)), c.bestAfterMs);
    engine().Step(kDt);
    EXPECT_NEAR(t.elapsed, 1.0f, 1e-4f) << "stopped";
    // This touch arrives through the trigger handler. If it recorded again, 1000 ms would only tie
    // the 1000 just stored, which is no new best, and the badge could go out.
    t.OnTriggerEnter(*car);
    EXPECT_EQ(t.newBestBadge->activeSelf(), c.newBest) << "a second touch changes nothing";
  }
}

TEST_F(RaceTimerTest, AClockThatWaitsForTheStartCountsOnlyFromStartTimer) {
  Race_Timer& t = Race(std::nullopt);
  t.waitForStart = true;
  for (int i = 0; i < 100; ++i) engine().Step(kDt);
  EXPECT_FALSE(t.running);
  EXPECT_EQ(t.elapsed, 0) << "the card and the count before the start are not raced";
  EXPECT_EQ(t.timerText->text, "0:00.00");
  // Started from inside a frame, as a countdown's GO is: that frame is not counted.
  engine().Step(kDt, [&] { t.Start_Timer(); });
  EXPECT_TRUE(t.running);
  // Exactly 0, not 0.02: counting begins with the next frame, so the 50 steps below make 1 s.
  EXPECT_EQ(t.elapsed, 0);
  for (int i = 0; i < 50; ++i) engine().Step(kDt);
  EXPECT_NEAR(t.elapsed, 1.0f, 1e-4f);
  t.Start_Timer();
  EXPECT_NEAR(t.elapsed, 1.0f, 1e-4f) << "a second start does not set the clock back";
  Touch(t, *car);
  EXPECT_EQ(engine().prefs().GetInt(progress::BestTimeKey(2)), 1000);
  // The running flag is false both before the start and after the finish, so it alone cannot tell
  // a first start from this one.
  t.Start_Timer();
  engine().Step(kDt);
  EXPECT_FALSE(t.running) << "nor does a start after the finish run it again";
}

TEST_F(RaceTimerTest, TheLevelSelectShowsEachLevelsBestTime) {
  engine().prefs().SetInt(progress::BestTimeKey(2), 65320);
  engine().prefs().SetInt(progress::BestTimeKey(11), 125000);
  engine().prefs().SetString(progress::BestTimeKey(3), "fast");
  scenes().LoadSceneNow(1);
  engine().Step(kDt);
  EXPECT_EQ(Get<Text>("Canvas/Levels/Level 2/Best").text, "BEST 1:05.32");
  // An unreadable stored time reads the same as level 4, which has nothing stored.
  EXPECT_EQ(Get<Text>("Canvas/Levels/Level 3/Best").text, "NOT RACED");
  EXPECT_EQ(Get<Text>("Canvas/Levels/Level 4/Best").text, "NOT RACED");
  EXPECT_EQ(Get<Text>("Canvas/Levels/Level 11/Best").text, "BEST 2:05.00");
}

TEST_F(RaceTimerTest, TheFinishShowsTheMedalWonAtItsTimeExactlyAndKeepsOnlyABetterOne) {
  struct Case {
    const char* what;
    MedalTimes times;
    // Medals are kept as 3 for gold, 2 for silver, 1 for bronze and 0 for none, so a better one is
    // a larger number.
    int keptBefore;
    const char* shown;
    int keptAfter;
  };
  // Every race below finishes at 1.000 s.
  const Case cases[] = {
      {"gold at its time", {1000, 2000, 3000}, 0, "GOLD MEDAL", 3},
      {"silver a millisecond past gold", {999, 1000, 3000}, 0, "SILVER MEDAL", 2},
      {"bronze", {500, 999, 1000}, 0, "BRONZE MEDAL", 1},
      {"none past bronze", {500, 800, 999}, 0, "NO MEDAL", 0},
      {"a worse medal keeps the gold", {999, 1000, 3000}, 3, "SILVER MEDAL", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Race_Timer& t = Race(std::nullopt);
    if (c.keptBefore) engine().prefs().SetInt(progress::MedalKey(2), c.keptBefore);
    // The limits are inclusive milliseconds: a finish at 1000 wins gold when gold is 1000, but
    // only silver when gold is 999.
    t.goldMilliseconds = c.times.gold, t.silverMilliseconds = c.times.silver, t.bronzeMilliseconds = c.times.bronze;
    t.medalTimesText = engine().CreateGameObject("Medal Times")->AddComponent<Text>();
    t.medalText = engine().CreateGameObject("Medal")->AddComponent<Text>();
    engine().Step(kDt);
    EXPECT_EQ(t.medalTimesText->text, "GOLD " + BestTimes::Format(c.times.gold / 1000.0f) + "   SILVER " +
                                          BestTimes::Format(c.times.silver / 1000.0f) + "   BRONZE " +
                                          BestTimes::Format(c.times.bronze / 1000.0f));
    while (t.elapsed < 1.0f - 1e-4f) engine().Step(kDt);
    // The rows turn on a single millisecond, so the test stops here unless the clock rounds to
    // exactly 1000; the loop's slack is only 0.1 ms.
    ASSERT_EQ(BestTimes::Milliseconds(t.elapsed), 1000);
    Touch(t, *car);
    EXPECT_EQ(t.medalText->text, c.shown);
    EXPECT_EQ(engine().prefs().GetInt(progress::MedalKey(2)), c.keptAfter);
  }
}

TEST_F(RaceTimerTest, TheLevelSelectShowsEachLevelsBestMedalAfterItsTime) {
  engine().prefs().SetInt(progress::BestTimeKey(2), 65320);
  engine().prefs().SetInt(progress::MedalKey(2), 3);
  engine().prefs().SetInt(progress::BestTimeKey(3), 70000);
  engine().prefs().SetInt(progress::MedalKey(3), 7);  // no medal a level can have
  engine().prefs().SetInt(progress::BestTimeKey(4), 80000);
  engine().prefs().SetInt(progress::MedalKey(4), 1);
  scenes().LoadSceneNow(1);
  engine().Step(kDt);
  EXPECT_EQ(Get<Text>("Canvas/Levels/Level 2/Best").text, "BEST 1:05.32 GOLD");
  // The stored 7 adds no medal name, yet the time beside it is still shown.
  EXPECT_EQ(Get<Text>("Canvas/Levels/Level 3/Best").text, "BEST 1:10.00");
  EXPECT_EQ(Get<Text>("Canvas/Levels/Level 4/Best").text, "BEST 1:20.00 BRONZE");
}

}  // namespace
}  // namespace tarmac
