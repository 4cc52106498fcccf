// The garage: the opening step, stepping round the list, the buy panel rule, the purchase, the
// select button and the orbit with its touch drags and field-of-view ease.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "garage/garage_fixture.h"

namespace tarmac {
namespace {

using testing::GarageTest;

// The scene file leaves Canvas/Buy active and the store holds no balance, so the hidden panel and
// the text "0" both have to come from the garage itself during Open's one frame.
TEST_F(GarageTest, AFreshGarageShowsCarZeroWithoutABuyPanelAndNoCoins) {
  Open(10);
  EXPECT_EQ(CarShown(10), 0);
  EXPECT_FALSE(BuyPanelShown());
  EXPECT_EQ(engine().Find("Canvas")->transform().Find("Coins")->gameObject().GetComponent<Text>()->text, "0");
}

TEST_F(GarageTest, TheCurrentCarIsOnDisplayWhenTheGarageOpens) {
  Open(10, [](Prefs& p) { p.SetInt(progress::kCurrentCar, 6); });
  EXPECT_EQ(CarShown(10), 6);
  EXPECT_EQ(Garage().car_index, 6);
  EXPECT_FALSE(BuyPanelShown());
}

TEST_F(GarageTest, ACurrentCarOutsideTheListShowsCarZeroWithOneLogLine) {
  // The two values just outside a list of ten: the last valid index is 9, so 10 is one past the
  // end and -1 one before the start. Each Open builds a new engine, so the log count starts from
  // zero for both.
  for (int stored : {10, -1}) {
    SCOPED_TRACE(stored);
    Open(10, [&](Prefs& p) { p.SetInt(progress::kCurrentCar, stored); });
    EXPECT_EQ(CarShown(10), 0);
    EXPECT_EQ(Garage().car_index, 0);
    EXPECT_EQ(engine().log.Lines().size(), 1u);
  }
}

struct Browse {
  const char* name;
  int cars;
  int start;                   // stored current car
  // Indices whose purchase flag is stored as 1 before the first frame; the start car is not added
  // for the case, so a row that needs it owned must list it.
  std::vector<int> owned;
  std::vector<char> presses;   // '>' Next_Vehicle, '<' Pre_Vehicle
  int shown;
  bool buyPanel;
  const char* cost;            // the price text when the panel shows
};

TEST_F(GarageTest, SteppingGoesRoundBothEndsAndOffersOnlyCarsNotOwned) {
  // Prices are 100 times the index, so stepping back from car 0 of ten lands on car 9 and must
  // offer it at "900". With a single car both directions wrap onto index 0, where the panel stays
  // hidden.
  const Browse cases[] = {
      {"forward from the last car to car 0", 10, 9, {9}, {'>'}, 0, false, ""},
      {"back from car 0 to the last car", 10, 0, {}, {'<'}, 9, true, "900"},
      {"back from car 0 to the last car, owned", 10, 0, {9}, {'<'}, 9, false, ""},
      {"two forward", 10, 0, {}, {'>', '>'}, 2, true, "200"},
      {"forward to an owned car", 10, 0, {1}, {'>'}, 1, false, ""},
      {"car 0 never shows the panel, even not owned", 3, 1, {}, {'<'}, 0, false, ""},
      {"one car: forward keeps it", 1, 0, {}, {'>'}, 0, false, ""},
      {"one car: back keeps it", 1, 0, {}, {'<', '<'}, 0, false, ""},
  };
  for (const Browse& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.cars, [&](Prefs& p) {
      p.SetInt(progress::kCurrentCar, c.start);
      for (int k : c.owned) p.SetInt(progress::PurchasedVehicleKey(k), 1);
    });
    // No frame runs between the presses or before the checks, so each button call must update the
    // index, the models and the panel itself rather than leave it to the next update.
    for (char press : c.presses) press == '>' ? Garage().Next_Vehicle() : Garage().Pre_Vehicle();
    EXPECT_EQ(CarShown(c.cars), c.shown);
    EXPECT_EQ(Garage().car_index, c.shown);
    EXPECT_EQ(BuyPanelShown(), c.buyPanel);
    if (c.buyPanel) {
      EXPECT_EQ(Garage().vehicle_cost->text, c.cost);
    }
  }
}

struct Purchase {
  int balance;
  int car;  // its price is 100 · car
  bool bought;
  int balanceAfter;
};

TEST_F(GarageTest, APurchaseNeedsABalanceThatCoversThePrice) {
  // The rows sit on the edges of the rule: 300 against a price of 300 is enough and leaves 0,
  // while -1 does not cover even the free car 0. INT_MIN against 100 must be refused by comparing
  // the two; subtracting first would overflow int.
  const Purchase cases[] = {{1000, 3, true, 700},        {200, 3, false, 200},    {300, 3, true, 0},
                            {0, 0, true, 0},              {INT_MAX, 9, true, INT_MAX - 900},
                            {INT_MAX, 0, true, INT_MAX},  {INT_MIN, 1, false, INT_MIN}, {-1, 0, false, -1}};
  for (const Purchase& c : cases) {
    SCOPED_TRACE("balance " + std::to_string(c.balance) + ", price " + std::to_string(100 * c.car));
    Open(10, [&](Prefs& p) { p.SetInt(progress::kTotalCoin, c.balance); });
    // No current car is stored, so the garage opens at car 0 and c.car steps forward reach that
    // index; the largest, 9, is still inside the list of ten and does not wrap.
    for (int k = 0; k < c.car; ++k) Garage().Next_Vehicle();
    Garage().Buy_Vehicle();
    EXPECT_EQ(prefs().GetInt(progress::kTotalCoin), c.balanceAfter);
    // After a refusal both keys still read 0, as neither was written before the purchase. For car
    // 0 this check cannot tell the outcomes apart, so the purchase flag on the next line does.
    EXPECT_EQ(prefs().GetInt(progress::kCurrentCar), c.bought ? c.car : 0);
    EXPECT_EQ(prefs().GetInt(progress::PurchasedVehicleKey(c.car)), c.bought ? 1 : 0);
    // Car 0 does not show the panel whether owned or not, so its visibility says nothing about
    // that purchase.
    if (c.car > 0) {
      EXPECT_EQ(BuyPanelShown(), !c.bought);
    }
    engine().Step(kDt);
    EXPECT_EQ(Garage().Total_Coin->text, std::to_string(c.balanceAfter)) << "the coin text follows at once";
  }
}

// A price below nothing is a scene's mistake: paying it would raise the balance, up to wrapping
// it. The purchase fails with the engine's error and changes nothing.
TEST_F(GarageTest, APurchaseAtANegativePriceFailsAndNeverRaisesTheBalance) {
  struct Case {
    int balance;
    int price;
  };
  // With INT_MAX and a price of -1, balance minus price would be one past the largest int; with
  // INT_MIN as the price even negating it overflows. The check on the price therefore has to come
  // before any arithmetic.
  const Case cases[] = {{1000, -500}, {INT_MAX, -1}, {INT_MAX - 10, INT_MIN}, {0, -1}};
  for (const Case& c : cases) {
    const int balance = c.balance;
    const int price = c.price;
    SCOPED_TRACE("balance " + std::to_string(balance) + ", price " + std::to_string(price));
    Open(3, [&](Prefs& p) { p.SetInt(progress::kTotalCoin, balance); });
    // The fixture priced car 1 at 100; this replaces it in the loaded component before the car is
    // put on display, so panel and purchase both meet the negative price.
    Garage().Car_prefabs[1].price = price;
    Garage().Next_Vehicle();
    EXPECT_THROW(Garage().Buy_Vehicle(), ArgumentOutOfRangeError);
    EXPECT_EQ(prefs().GetInt(progress::kTotalCoin), balance);
    EXPECT_EQ(prefs().GetInt(progress::kCurrentCar), 0);
    EXPECT_EQ(prefs().GetInt(progress::PurchasedVehicleKey(1)), 0);
    EXPECT_TRUE(BuyPanelShown());
  }
}

// A purchase the coins do not cover says how many are missing, for two seconds of the screen's
// time; a purchase that goes through, or another car on display, takes the notice away.
TEST_F(GarageTest, ARefusedPurchaseSaysForAMomentHowManyCoinsAreMissing) {
  struct Case {
    int balance;
    int car;  // priced 100 each
    const char* notice;  // nullptr: bought, no notice
  };
  // The notice gives price minus balance: 500 - 0, then 300 - 299, which also needs the singular
  // "coin", then 900 - 100. A balance of exactly 300 buys car 3, so no notice is due.
  const Case cases[] = {{0, 5, "Need 500 more coins"}, {299, 3, "Need 1 more coin"}, {300, 3, nullptr},
                        {100, 9, "Need 800 more coins"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("balance " + std::to_string(c.balance) + ", car " + std::to_string(c.car));
    Open(10, [&](Prefs& p) { p.SetInt(progress::kTotalCoin, c.balance); });
    // The scene file leaves this panel active, so the garage has to hide it while opening.
    EXPECT_FALSE(Shown("Canvas/Short")) << "hidden until a purchase is refused";
    for (int k = 0; k < c.car; ++k) Garage().Next_Vehicle();
    Garage().Buy_Vehicle();
    EXPECT_EQ(Shown("Canvas/Short"), c.notice != nullptr);
    if (!c.notice) continue;
    EXPECT_EQ(Garage().notEnoughText->text, c.notice);
    // 95 frames of 0.02 s make 1.9 s; the ten after them bring the total to 2.1 s. The two checks
    // thus bracket the two-second limit without depending on the exact frame where it ends.
    for (int i = 0; i < 95; ++i) engine().Step(kDt);
    EXPECT_TRUE(Shown("Canvas/Short")) << "still up after 1.9 s";
    for (int i = 0; i < 10; ++i) engine().Step(kDt);
    EXPECT_FALSE(Shown("Canvas/Short")) << "gone after 2 s";
    Garage().Buy_Vehicle();
    EXPECT_TRUE(Shown("Canvas/Short")) << "each refusal says it again";
    // Checked without a frame in between, so the step to another car must hide the notice itself;
    // the timer of the fresh refusal has not run at all.
    Garage().Next_Vehicle();
    EXPECT_FALSE(Shown("Canvas/Short")) << "another car on display";
  }
}

TEST_F(GarageTest, SelectOwnsCarZeroOnDisplayOnlyAndLoadsTheNextScreen) {
  Open(10, [](Prefs& p) { p.SetInt(progress::kCurrentCar, 4); });
  // Stepping changes the car on display but not the stored current car, so the two differ here (5
  // and 4). That lets the checks below show that selecting an unowned car writes neither its
  // purchase flag nor the current car.
  Garage().Next_Vehicle();  // car 5, not owned
  Garage().Select_Car();
  EXPECT_TRUE(Shown("Canvas/Loading"));
  EXPECT_EQ(prefs().GetInt(progress::PurchasedVehicleKey(5)), 0);
  EXPECT_EQ(prefs().GetInt(progress::kCurrentCar), 4) << "the race keeps the current car";
  ASSERT_TRUE(Garage().async);
  EXPECT_EQ(Garage().async->buildIndex(), 1);

  // A new engine with an empty store, so the flag for car 0 found below can only have been written
  // by Select_Car.
  Open(10);
  Garage().Select_Car();
  EXPECT_EQ(prefs().GetInt(progress::PurchasedVehicleKey(0)), 1);
  // The load is asynchronous, so the scene changes during a later frame. The loop stops at the
  // change and gives up after five frames, leaving the check below to fail.
  for (int i = 0; i < 5 && SceneManager::Of(engine()).ActiveBuildIndex() == 0; ++i) engine().Step(kDt);
  EXPECT_EQ(SceneManager::Of(engine()).ActiveBuildIndex(), 1);
}

class OrbitTest : public GarageTest {
 protected:
  // Touches are set right before the frame that reads them, so every frame gets exactly the
  // fingers passed here; an empty list means an untouched screen.
  void StepWith(std::vector<Touch> touches) {
    engine().input.SetTouches(std::move(touches));
    engine().Step(kDt);
  }
  static Touch Finger(TouchPhase phase, float dx) {
    Touch t;
    t.phase = phase;
    t.deltaPosition = {dx, 0};
    return t;
  }
  float Fov() { return Camera::main(engine())->fieldOfView; }
};

TEST_F(OrbitTest, UntouchedTheStepSettlesAtASmallDriftAndTheViewWidensBackToSixty) {
  Open(2);
  Car_Select& g = Garage();
  // Both values start well away from where they should settle, so the checks after 600 frames (12
  // s) show that the easing really moved them.
  g.x = 7;
  Camera::main(engine())->fieldOfView = 50;
  for (int i = 0; i < 600; ++i) StepWith({});
  EXPECT_NEAR(g.x, g.cameraRotateSpeed * 0.02f, 1e-4);
  EXPECT_NEAR(Fov(), 60, 0.01);
  // Two fingers count as none.
  g.x = 3;
  StepWith({Finger(TouchPhase::Moved, 2), Finger(TouchPhase::Moved, 2)});
  EXPECT_LT(g.x, 3);
}

TEST_F(OrbitTest, ADragTurnsAtMostTwoPixelsWorthAndZoomsInWhileAStillFingerChangesNothing) {
  Open(2);
  Car_Select& g = Garage();
  // The step eases towards its target over many frames, so the drag is repeated for 600 of them.
  // At 40 pixels a frame the target is capped at 2 times the speed, and the view narrows to 50.
  for (int i = 0; i < 600; ++i) StepWith({Finger(TouchPhase::Moved, 40)});
  EXPECT_NEAR(g.x, 2 * g.cameraRotateSpeed, 1e-3) << "a drag of 40 pixels counts as 2";
  EXPECT_NEAR(Fov(), 50, 0.01);
  // One pixel is below the cap and keeps its sign, so the step settles at minus one times the
  // speed.
  for (int i = 0; i < 600; ++i) StepWith({Finger(TouchPhase::Moved, -1)});
  EXPECT_NEAR(g.x, -g.cameraRotateSpeed, 1e-3);
  const float x = g.x, fov = Fov();
  StepWith({Finger(TouchPhase::Stationary, 0)});
  // Exact equality on purpose: a resting finger must skip the easing altogether. Treated as no
  // touch, it would already have moved the view from 50 towards 60 in this one frame.
  EXPECT_EQ(g.x, x);
  EXPECT_EQ(Fov(), fov);
}

TEST_F(OrbitTest, EachFrameTurnsTheRigAboutTheTurntableByTheStep) {
  Open(2);
  Car_Select& g = Garage();
  Transform& rig = g.transform();
  const Vector3 root = g.vehicleRoot->position();
  const Vector3 before = rig.position() - root;
  // With speed and current step both zero the easing has nothing to move towards, so the rig must
  // stay where it is.
  g.cameraRotateSpeed = 0;
  g.x = 0;
  StepWith({});
  EXPECT_LT((rig.position() - root - before).magnitude(), 1e-4);
  // A step of x degrees turns the rig's offset from the turntable by x about up.
  g.cameraRotateSpeed = 500;  // settles at 10 degrees a frame
  for (int i = 0; i < 300; ++i) StepWith({});
  const Vector3 a = rig.position() - root;
  StepWith({});
  const Vector3 b = rig.position() - root;
  // Signed angle from a to b about the up axis, positive when +z turns towards +x. For a = (0, 0,
  // -2) and b = (-0.347, 0, -1.970) it is atan2(0.694, 3.94), or 10 degrees. The lengths cancel
  // out, so the distance is checked separately.
  const float turned = std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z) * 180 / 3.14159265f;
  EXPECT_NEAR(turned, 10, 1e-2);
  EXPECT_NEAR(b.magnitude(), before.magnitude(), 1e-3) << "the distance to the turntable stays";
}

}  // namespace
}  // namespace tarmac
