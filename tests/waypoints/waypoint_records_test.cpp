// The text forms of the path records, and the fixed-point numbers inside them.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/reflection_json.h"
#include "waypoints/fixed_point_text.h"
#include "waypoints/path_fixture.h"
#include "waypoints/path_table.h"

namespace tarmac {
namespace {

std::shared_ptr<Waypoint> Numbered(int n) {
  auto w = std::make_shared<Waypoint>();
  w->Number = n;
  return w;
}

TEST(WaypointRecords, PairTextForms) {
  auto four = Numbered(4), five = Numbered(5), seven = Numbered(7);
  EXPECT_EQ(WaypointPair(four, five).ToString(), "{4;5}");
  EXPECT_EQ(WaypointPair(seven, nullptr).ToString(), "{7;null}");
  EXPECT_EQ(WaypointPair(nullptr, five).ToString(), "{null;5}");
  EXPECT_EQ(WaypointPair().ToString(), "{null;null}");
  EXPECT_EQ(four->ToString(), "4");
}

TEST(WaypointRecords, TheAllZeroIntersectionText) {
  EXPECT_EQ(PathIntersectionData().ToString(),
            "Waypoints:{null;null}\n"
            "ClosestWaypoint:null\n"
            "PathDistance:0.00\n"
            "DistanceToPath:0.00\n"
            "Projection:(0.0, 0.0, 0.0)\n"
            "VectorToPath:(0.0, 0.0, 0.0)\n"
            "PathDirection:(0.0, 0.0, 0.0)");
}

TEST(WaypointRecords, AQueryResultText) {
  test::PathScene scene(test::ThreeWaypoints());
  EXPECT_EQ(scene.module().GetPathIntersectionData({12, 3, 0}, nullptr, {}).ToString(),
            "Waypoints:{1;2}\n"
            "ClosestWaypoint:1\n"
            "PathDistance:12.00\n"
            "DistanceToPath:3.00\n"
            "Projection:(2.0, 0.0, 0.0)\n"
            "VectorToPath:(0.0, -3.0, 0.0)\n"
            "PathDirection:(10.0, 0.0, 0.0)");
}

struct FixedCase {
  float value;
  int decimals;
  const char* text;
};

TEST(WaypointRecords, FixedPointNumbers) {
  for (const FixedCase& c : {FixedCase{0, 2, "0.00"}, FixedCase{12, 2, "12.00"}, FixedCase{3.14159f, 2, "3.14"},
                             FixedCase{0.125f, 2, "0.13"}, FixedCase{-0.125f, 2, "-0.13"}, FixedCase{0.25f, 1, "0.3"},
                             FixedCase{2.675f, 2, "2.67"},  // the float lies just below 2.675
                             FixedCase{-3, 1, "-3.0"}, FixedCase{-0.04f, 1, "0.0"}, FixedCase{-0.0f, 1, "0.0"},
                             FixedCase{0.05f, 1, "0.1"}, FixedCase{123456.7f, 1, "123456.7"}, FixedCase{1e20f, 1, "100000002004087734272.0"},
                             FixedCase{INFINITY, 2, "Infinity"}, FixedCase{-INFINITY, 1, "-Infinity"}, FixedCase{NAN, 2, "NaN"},
                             FixedCase{7.5f, 0, "8"}}) {
    EXPECT_EQ(FixedPoint(c.value, c.decimals), c.text) << c.value;
  }
  EXPECT_EQ(VectorText({1.25f, -0.5f, 100}), "(1.3, -0.5, 100.0)");
}

TEST(WaypointRecords, GetClosestAndDistanceBetween) {
  auto behind = Numbered(1), inFront = Numbered(2);
  behind->Position = {0, 0, 0};
  inFront->Position = {4, 0, 3};
  WaypointPair pair(behind, inFront);
  EXPECT_FLOAT_EQ(pair.DistanceBetween(), 5);
  EXPECT_EQ(pair.GetClosest({1, 0, 0}), behind);
  EXPECT_EQ(pair.GetClosest({2, 0, 1.5f}), inFront);  // a tie goes to InFront
  EXPECT_EQ(WaypointPair(nullptr, inFront).GetClosest({0, 0, 0}), inFront);
  EXPECT_EQ(WaypointPair(behind, nullptr).GetClosest({9, 9, 9}), behind);
  EXPECT_THROW(WaypointPair(behind, nullptr).DistanceBetween(), MissingReferenceError);
}

TEST(WaypointRecords, LinksDoNotKeepTheirTargetAlive) {
  auto a = Numbered(0);
  auto b = Numbered(1);
  a->Next = b;
  b->Previous = a;
  EXPECT_EQ(a->Next.ToString(), "1");
  std::weak_ptr<Waypoint> watch = b;
  b.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(a->Next);
  EXPECT_EQ(a->Next.ToString(), "null");
  EXPECT_THROW((void)a->Next->Number, MissingReferenceError);
}

// In the dump a record names its waypoints by number, and a missing one is null.
TEST(WaypointRecords, TheDumpOfAResultsWaypoints) {
  test::PathScene scene(test::ThreeWaypoints());
  const PathIntersectionData found = scene.module().GetPathIntersectionData({12, 3, 0}, nullptr, {});
  const PathIntersectionData none;
  const nlohmann::json set = FieldsToJson(TypeOf<PathIntersectionData>(), &found);
  const nlohmann::json unset = FieldsToJson(TypeOf<PathIntersectionData>(), &none);
  EXPECT_EQ(set["ClosestWaypoint"], "1");
  EXPECT_EQ(set["Waypoints"]["Behind"], "1");
  EXPECT_EQ(set["Waypoints"]["InFront"], "2");
  EXPECT_TRUE(unset["ClosestWaypoint"].is_null());
  EXPECT_TRUE(unset["Waypoints"]["Behind"].is_null());
  EXPECT_TRUE(unset["Waypoints"]["InFront"].is_null());
}

// A reference shares the ownership of its waypoint: the waypoint lives while any copy does.
TEST(WaypointRecords, AReferenceKeepsItsWaypointAliveUntilTheLastCopyGoes) {
  auto owned = Numbered(3);
  std::weak_ptr<Waypoint> watch = owned;
  WaypointRef first(owned);
  {
    const WaypointRef copy = first;
    const WaypointRef byPointer(owned.get());
    owned.reset();
    first = nullptr;
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(byPointer->Number, 3);
  }
  EXPECT_TRUE(watch.expired());

  // The first reference taken from a plain pointer takes the share itself.
  auto other = Numbered(4);
  std::weak_ptr<Waypoint> watchOther = other;
  {
    const WaypointRef byPointer(other.get());
    other.reset();
    EXPECT_FALSE(watchOther.expired());
  }
  EXPECT_TRUE(watchOther.expired());
  EXPECT_THROW((void)WaypointRef()->Number, MissingReferenceError);
}

// A moved reference hands its share over: moved onto a reference to the same waypoint, one of
// the two shares goes at once; onto another waypoint's, that waypoint's share goes.
TEST(WaypointRecords, AMovedReferenceKeepsTheCountOfItsWaypoint) {
  auto same = Numbered(5);
  std::weak_ptr<Waypoint> watchSame = same;
  WaypointRef kept(same), moved(same);
  same.reset();
  kept = std::move(moved);
  EXPECT_EQ(moved, nullptr);
  ASSERT_FALSE(watchSame.expired());
  EXPECT_EQ(kept->Number, 5);
  kept = nullptr;
  EXPECT_TRUE(watchSame.expired());

  auto before = Numbered(6), after = Numbered(7);
  std::weak_ptr<Waypoint> watchBefore = before, watchAfter = after;
  WaypointRef target(before), source(after);
  before.reset();
  after.reset();
  target = std::move(source);
  EXPECT_TRUE(watchBefore.expired());
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(target->Number, 7);
  target = nullptr;
  EXPECT_TRUE(watchAfter.expired());
}

// A query result shares the waypoints its table names by counting one more reference, so the
// table keeps each of them alive, a Next outside the list included.
TEST(WaypointRecords, APathTableKeepsTheNextOfEachWaypointAlive) {
  auto listed = Numbered(0);
  auto outside = Numbered(9);
  listed->Next = outside;
  std::weak_ptr<Waypoint> watch = outside;
  PathTable table;
  table.Fill({listed}, false);
  outside.reset();
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(table.around(0).next[1]->Number, 9);
  table.Clear();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace tarmac
