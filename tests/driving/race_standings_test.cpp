// The places of a car race with rivals: the ranking (finished cars first by time, then laps, then
// distance along the road, ties as the kart race breaks them) over a table of positions, and the
// standings behaviour following cars along a real road's waypoints, through laps on a closed one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/race_standings.h"

namespace tarmac {
namespace {

struct RankCase {
  const char* what;
  std::vector<RaceStanding> cars;  // car 0 is the player
  std::vector<int> order;          // first place first
};
void PrintTo(const RankCase& c, std::ostream* os) { *os << c.what; }

RaceStanding At(float distance, int laps = 0) { return {false, 0, laps, distance}; }
RaceStanding Finished(float seconds, float distance = 1090) { return {true, seconds, 0, distance}; }

class RankStandingsTest : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankStandingsTest, OrdersTheCars) {
  const RankCase& c = GetParam();
  EXPECT_EQ(RankStandings(c.cars), c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RankStandingsTest,
    ::testing::Values(
        RankCase{"FarthestAlongTheRoadLeads", {At(120), At(300), At(40), At(121)}, {1, 3, 0, 2}},
        RankCase{"OnTheGridThePlayerBehindIsLast", {At(0), At(0.5f), At(9), At(9.2f)}, {3, 2, 1, 0}},
        RankCase{"ALapCountsBeforeDistance", {At(10, 2), At(40, 2), At(5, 3)}, {2, 1, 0}},
        RankCase{"ALapLostBackwardsOverTheLineCounts", {At(990, -1), At(3, 0)}, {1, 0}},
        RankCase{"EqualCarsRankTheLaterListedFirst", {At(50), At(50), At(50)}, {2, 1, 0}},
        RankCase{"AFinishedCarLeadsOneFartherAlong", {At(1200), Finished(40, 1100)}, {1, 0}},
        RankCase{"FinishedCarsRankByTime", {Finished(41.5f), Finished(39.2f), At(1000), Finished(40)}, {1, 3, 0, 2}},
        RankCase{"EqualFinishTimesRankTheLaterListedFirst", {Finished(40), Finished(40)}, {1, 0}},
        RankCase{"NoCars", {}, {}}),
    [](const ::testing::TestParamInfo<RankCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace tarmac
