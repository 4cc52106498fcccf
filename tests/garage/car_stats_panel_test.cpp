// The garage's car card: it follows the car on display with that car's name and bars, marks the
// cars the player owns (and the one the races use) at once after a purchase, and stays empty,
// with one log line, for a car the stats list does not reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/car_stats_panel.h"
#include "garage/garage_fixture.h"

namespace tarmac {
namespace {

// Three cars in the garage, stats for the first two only.
class CarStatsPanelTest : public testing::GarageTest {
 protected:
  std::string MoreObjects() const override {
    return R"(,
    { "name": "Card", "components": [ { "type": "Canvas" }, { "type": "RectTransform" } ], "children": [
      { "name": "Name", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
      { "name": "Speed", "components": [ { "type": "RectTransform" }, { "type": "Slider" } ] },
      { "name": "Acceleration", "components": [ { "type": "RectTransform" }, { "type": "Slider" } ] },
      { "name": "Handling", "components": [ { "type": "RectTransform" }, { "type": "Slider" } ] },
      { "name": "Owned", "active": false, "components": [ { "type": "RectTransform" } ], "children": [
        { "name": "Caption", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] } ] },
    { "name": "Stats", "components": [ { "type": "CarStatsPanel", "garage": "Rig",
        "cars": [ { "name": "HATCH", "speed": 0.5, "acceleration": 0.25, "handling": 0.4 },
                  { "name": "SALOON", "speed": 0.75, "acceleration": 0.5, "handling": 0.6 } ],
        "carName": "Card/Name", "speedBar": "Card/Speed", "accelerationBar": "Card/Acceleration",
        "handlingBar": "Card/Handling", "ownedMark": "Card/Owned", "ownedText": "Card/Owned/Caption" } ] })";
  }
  CarStatsPanel& Panel() { return *engine().Find("Stats")->GetComponent<CarStatsPanel>(); }
};

struct CardCase {
  const char* name;
  int current;             // stored current car
  std::vector<int> owned;  // stored ownership flags
  int coins;
  std::vector<char> presses;  // '>' Next_Vehicle, '<' Pre_Vehicle, 'b' Buy_Vehicle
  const char* carName;
  float speed, acceleration, handling;
  bool ownedShown;
  const char* ownedText;  // when shown
};

TEST_F(CarStatsPanelTest, TheCardFollowsTheCarOnDisplayAndItsOwnership) {
  const CardCase cases[] = {
      {"a fresh garage: car 0, owned and in use", 0, {}, 0, {}, "HATCH", 0.5f, 0.25f, 0.4f, true, "OWNED - IN USE"},
      {"a car not owned", 0, {}, 0, {'>'}, "SALOON", 0.75f, 0.5f, 0.6f, false, ""},
      {"an owned car that is not in use", 0, {1}, 0, {'>'}, "SALOON", 0.75f, 0.5f, 0.6f, true, "OWNED"},
      {"back to car 0 while car 1 is in use", 1, {1}, 0, {'<'}, "HATCH", 0.5f, 0.25f, 0.4f, true, "OWNED"},
      {"bought on display", 0, {}, 100, {'>', 'b'}, "SALOON", 0.75f, 0.5f, 0.6f, true, "OWNED - IN USE"},
      {"too few coins to buy", 0, {}, 99, {'>', 'b'}, "SALOON", 0.75f, 0.5f, 0.6f, false, ""},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(3, [&](Prefs& p) {
      p.SetInt(progress::kCurrentCar, c.current);
      p.SetInt(progress::kTotalCoin, c.coins);
      for (int k : c.owned) p.SetInt(progress::PurchasedVehicleKey(k), 1);
    });
    for (char press : c.presses) {
      if (press == '>') Garage().Next_Vehicle();
      if (press == '<') Garage().Pre_Vehicle();
      if (press == 'b') Garage().Buy_Vehicle();
    }
    engine().Step(kDt);
    CarStatsPanel& p = Panel();
    EXPECT_EQ(p.carName->text, c.carName);
    EXPECT_FLOAT_EQ(p.speedBar->value, c.speed);
    EXPECT_FLOAT_EQ(p.accelerationBar->value, c.acceleration);
    EXPECT_FLOAT_EQ(p.handlingBar->value, c.handling);
    EXPECT_EQ(Shown("Card/Owned"), c.ownedShown);
    if (c.ownedShown) {
      EXPECT_EQ(p.ownedText->text, c.ownedText);
    }
    EXPECT_TRUE(engine().log.Lines().empty()) << engine().log.Lines().front().text;
  }
}

TEST_F(CarStatsPanelTest, ACarBeyondTheStatsListLeavesTheCardEmptyWithOneLogLine) {
  Open(3, [](Prefs& p) { p.SetInt(progress::PurchasedVehicleKey(2), 1); });
  Garage().Pre_Vehicle();  // round to car 2, which the stats do not list
  for (int i = 0; i < 3; ++i) engine().Step(kDt);
  CarStatsPanel& p = Panel();
  EXPECT_EQ(p.carName->text, "");
  EXPECT_EQ(p.speedBar->value, 0);
  EXPECT_EQ(p.accelerationBar->value, 0);
  EXPECT_EQ(p.handlingBar->value, 0);
  EXPECT_TRUE(Shown("Card/Owned")) << "ownership comes from the store, not the stats";
  ASSERT_EQ(engine().log.Lines().size(), 1u);
  EXPECT_NE(engine().log.Lines()[0].text.find("no stats for car 2"), std::string::npos) << engine().log.Lines()[0].text;
  // Back to a listed car fills the card again.
  Garage().Next_Vehicle();
  engine().Step(kDt);
  EXPECT_EQ(p.carName->text, "HATCH");
  EXPECT_FLOAT_EQ(p.speedBar->value, 0.5f);
}

}  // namespace
}  // namespace tarmac
