// Medals: a finish at a medal's time exactly wins it and a millisecond slower does not; only a
// better medal replaces the kept one; the level select shows it after the best time.
#include <gtest/gtest.h>

#include "flow/medals.h"
#include "flow/progress_keys.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"

namespace tarmac {
namespace {

TEST(MedalsTest, EachMedalIsWonUpToItsTimeExactly) {
  const MedalTimes times{42000, 50000, 64000};
  struct Case {
    long long ms;
    Medal medal;
  };
  const Case cases[] = {
      {1, Medal::Gold},          {41999, Medal::Gold},   {42000, Medal::Gold},
      {42001, Medal::Silver},    {50000, Medal::Silver}, {50001, Medal::Bronze},
      {64000, Medal::Bronze},    {64001, Medal::None},   {3600000, Medal::None},
      {0, Medal::None},  // no time, no medal
  };
  for (const Case& c : cases) EXPECT_EQ(times.For(c.ms), c.medal) << c.ms;
  EXPECT_EQ(MedalTimes{}.For(1000), Medal::None) << "a level without medal times gives none";
  EXPECT_FALSE(MedalTimes{}.any());
}

TEST(MedalsTest, OnlyABetterMedalReplacesTheKeptOne) {
  Engine engine;
  Prefs& prefs = engine.prefs();
  struct Step {
    Medal won;
    bool replaces;
    int kept;
  };
  const Step steps[] = {
      {Medal::None, false, 0},  {Medal::Bronze, true, 1}, {Medal::Bronze, false, 1},
      {Medal::Gold, true, 3},   {Medal::Silver, false, 3}, {Medal::None, false, 3},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(RecordMedal(prefs, 4, s.won), s.replaces) << MedalName(s.won);
    EXPECT_EQ(prefs.GetInt(progress::MedalKey(4)), s.kept) << MedalName(s.won);
  }
  EXPECT_EQ(progress::MedalKey(4), "Medal4");
  // A kept value that is no medal counts as none, and the next medal replaces it.
  for (int junk : {-1, 4, 99}) {
    prefs.SetInt(progress::MedalKey(5), junk);
    EXPECT_EQ(StoredMedal(prefs, 5), Medal::None) << junk;
    EXPECT_TRUE(RecordMedal(prefs, 5, Medal::Bronze)) << junk;
  }
  prefs.SetString(progress::MedalKey(6), "gold");
  EXPECT_EQ(StoredMedal(prefs, 6), Medal::None);
}

}  // namespace
}  // namespace tarmac
