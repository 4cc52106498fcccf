// The kart controller: the bot's steering and throttle by heading error, its speed cap and
// random factor, the strict cap of the drive, waypoint reaching, the closest waypoint, the fall
// recovery, the engine pitch, a road without waypoints and a body whose state is not a number.
#include "karts/kart_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "karts/kart_fixture.h"

namespace tarmac {
namespace {

using test::KartScene;
using test::kStep;
using Control = KartScript::ControlType;

// Places karts on short roads with hand-picked waypoints, runs the engine a frame at a time and
// compares the karts' fields, bodies and transforms with the expected result. A frame is one
// physics step of 0.02 s, so the expected drive, turn and throttle can be worked out by hand.
// Where a case needs a started kart, a first frame runs before the test overwrites its factor,
// position or velocity, and the following frames show the effect. Fields with a leading underscore
// are written and read by name through the fixture, so renaming one in the script shows up when
// the tests run, not when they compile.
struct HeadingCase {
  const char* name;
  float targetBearing;   // degrees from the kart's forward, positive to the right
  float throttleBefore;  // _accelerateAxis before the step
  float turnAfter;
  float throttleAfter;
};

class BotHeading : public ::testing::TestWithParam<HeadingCase> {};

// The kart stands on waypoint 0 facing +z; waypoint 1 lies 10 away at the bearing, so the aim
// from the midpoint of the kart and its last waypoint points straight at it.
TEST_P(BotHeading, TurnsAndThrottlesByTheSignedHeadingError) {
  const HeadingCase& c = GetParam();
  KartScene scene(test::TwoPointRoad(test::Heading(c.targetBearing, 10)), 2);
  KartScript* bot = scene.AddKart("Bot", {0, 0, 0}, Control::Bot);
  // Written before the first frame because that frame both starts the kart and runs the step under
  // test. A start that reset the axis would fail the 70 degree case, which begins at 1 and expects
  // 0.94.
  scene.Set(*bot, "_accelerateAxis", c.throttleBefore);
  scene.Frames(1);
  EXPECT_EQ(KartScene::Node(*bot, "_currentNode"), 0);
  EXPECT_EQ(KartScene::Node(*bot, "_nextNode"), 1);
  EXPECT_NEAR(KartScene::Get(*bot, "_turnAxis"), c.turnAfter, 1e-5f);
  EXPECT_NEAR(KartScene::Get(*bot, "_accelerateAxis"), c.throttleAfter, 1e-5f);
}

// One step moves the turn by 0.02 and the throttle by 3 · 0.02 = 0.06. An error of 10 leaves the
// turn at 0 and 20 moves it, so the dead zone ends somewhere between; in the same way the throttle
// still rises at 40 and falls at 70. A bearing of 350 is the same direction as -10 and has to land
// in the dead zone, not count as a large error to the right.
INSTANTIATE_TEST_SUITE_P(
    Errors, BotHeading,
    ::testing::Values(HeadingCase{"Plus10KeepsTheTurn", 10, 0, 0, 3 * kStep},
                      HeadingCase{"Plus20TurnsRight", 20, 0, kStep, 3 * kStep},
                      HeadingCase{"Minus40TurnsLeftAndAccelerates", -40, 0, -kStep, 3 * kStep},
                      HeadingCase{"Plus70LiftsOff", 70, 1, kStep, 1 - 3 * kStep},
                      HeadingCase{"Yaw350IsMinus10", 350, 0, 0, 3 * kStep}),
    [](const auto& info) { return std::string(info.param.name); });

struct RandomCase {
  const char* name;
  float random;
  float botCap;
  float speedGainedPerStep;  // full throttle from rest: dt * dt * (500 - 100 * random)
};

class RandomFactor : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomFactor, SetsTheBotCapAndTheDriveFactor) {
  const RandomCase& c = GetParam();
  KartScene scene(test::TwoPointRoad({0, 0, 100}), 2);
  KartScript* bot = scene.AddKart("Bot", {0, 0, 0}, Control::Bot);
  // The bot shows the cap and the player shows the drive: the player's throttle is the axis
  // itself, at full strength within one step, while a bot's builds up by 0.06 a step.
  KartScript* player = scene.AddKart("Player", {5, 0, 0}, Control::Player);
  scene.Frames(1);  // the random factors are drawn before the first step
  scene.Set(*bot, "_random", c.random);
  scene.Set(*player, "_random", c.random);
  // Clears what the first frame left, so the velocity read below is the gain of exactly one step.
  player->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  scene.engine.input.SetAxis("Vertical", 1);
  scene.Frames(1);
  EXPECT_FLOAT_EQ(KartScene::Get(*bot, "_maxSpeed"), c.botCap);
  EXPECT_NEAR(player->GetComponent<Rigidbody>()->velocity.z, c.speedGainedPerStep, 1e-5f);
  EXPECT_FLOAT_EQ(KartScene::Get(*player, "_maxSpeed"), 8) << "only bots rewrite their cap";
}

// The bot's cap is 12 less the factor. The gain is 0.0004 · 500 = 0.2 for factor 0 and 0.0004 ·
// 450 = 0.18 for 0.5, so a higher factor weakens the drive as well as lowering the cap.
INSTANTIATE_TEST_SUITE_P(Factors, RandomFactor,
                         ::testing::Values(RandomCase{"Zero", 0, 12, kStep * kStep * 500},
                                           RandomCase{"Half", 0.5f, 11.5f, kStep * kStep * 450}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CapCase {
  const char* name;
  float speed;     // along the kart's forward axis, before the step
  float throttle;  // the "Vertical" axis
  float speedAfter;
};

class DriveCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(DriveCap, AddsTheDriveOnlyBelowTheCapAndAlongTheKartsOwnAxis) {
  const CapCase& c = GetParam();
  KartScene scene(test::TwoPointRoad({0, 0, 100}), 2);
  // Facing +x, so the drive shows in world x.
  KartScript* player = scene.AddKart("Player", {0, 0, 0}, Control::Player, 90);
  scene.Frames(1);
  // Has to follow the first frame, whose random draw would replace it. With factor 0, full
  // throttle adds 0.2 in a step.
  scene.Set(*player, "_random", 0);
  player->GetComponent<Rigidbody>()->SetVelocity({c.speed, 0, 0});
  scene.engine.input.SetAxis("Vertical", c.throttle);
  scene.Frames(1);
  EXPECT_NEAR(player->GetComponent<Rigidbody>()->velocity.x, c.speedAfter, 1e-4f);
  EXPECT_NEAR(player->GetComponent<Rigidbody>()->velocity.z, 0, 1e-4f);
}

// The cap of 8 decides whether the drive is added and does not clamp the result: 7.9 + 0.2 gives
// 8.1. At exactly 8 nothing is added, and a kart already at 9 is not slowed down. Reverse adds the
// same 0.2 with the opposite sign.
INSTANTIATE_TEST_SUITE_P(Speeds, DriveCap,
                         ::testing::Values(CapCase{"JustBelowTheCap", 7.9f, 1, 8.1f},
                                           CapCase{"AtTheCap", 8, 1, 8},
                                           CapCase{"AboveTheCap", 9, 1, 9},
                                           CapCase{"ReverseFromRest", 0, -1, -0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReachCase {
  const char* name;
  Vector3 offsetFromWaypoint1;
  int currentAfter;
  int nextAfter;
};

class WaypointReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(WaypointReach, PassesOnToTheFollowingWaypointInside2OrOncePastIt) {
  const ReachCase& c = GetParam();
  KartScene scene({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, 3);
  // The offsets below are chosen for a waypoint on the middle node; with any other spacing the
  // distances would mean something else, so the case stops here.
  ASSERT_EQ(scene.W(1).z, 10.0f);
  KartScript* bot = scene.AddKart("Bot", {0, 0, 0}, Control::Bot);
  scene.Frames(1);
  ASSERT_EQ(KartScene::Node(*bot, "_nextNode"), 1);
  bot->transform().SetPosition(scene.W(1) + c.offsetFromWaypoint1);
  // Speed picked up in the first frame could carry the kart inside the radius, which matters most
  // for the case at exactly 2.
  bot->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  scene.Frames(1);
  EXPECT_EQ(KartScene::Node(*bot, "_currentNode"), c.currentAfter);
  EXPECT_EQ(KartScene::Node(*bot, "_nextNode"), c.nextAfter);
}

// The radius is strict: 1.9 reaches the waypoint and 2 does not. The wide cases are both about
// 3.04 away, outside the radius, so only the side of the waypoint they are on along the road tells
// them apart.
INSTANTIATE_TEST_SUITE_P(Distances, WaypointReach,
                         ::testing::Values(ReachCase{"At1Point9", {0, 0, -1.9f}, 1, 2},
                                           ReachCase{"AtExactly2", {0, 0, -2}, 0, 1},
                                           ReachCase{"WideButPastIt", {3, 0, 0.5f}, 1, 2},
                                           ReachCase{"WideAndShortOfIt", {3, 0, -0.5f}, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KartScriptTest, TheClosestWaypointOfATieIsTheEarlierOne) {
  KartScene scene({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, 3);
  KartScript* kart = scene.AddKart("Kart", {0, 0, 5}, Control::Player);
  EXPECT_EQ(kart->GetClosest(), nullptr) << "no road before the kart has started";
  scene.Frames(1);
  kart->transform().SetPosition({0, 0, 5});
  // Waypoints 0 and 1 are both 5 away, so a search that let a later equal distance win would
  // return waypoint 1.
  EXPECT_EQ(kart->GetClosest(), scene.Waypoints()[0]);
  kart->transform().SetPosition({0, 0, 15.5f});
  // Here the distances to waypoints 1 and 2 are 5.5 and 4.5.
  EXPECT_EQ(kart->GetClosest(), scene.Waypoints()[2]);
}

TEST(KartScriptTest, AFallenKartIsPutBackFiveAboveItsClosestWaypoint) {
  KartScene scene({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, 3);
  // Waypoint 1 is the closest at about 20.05, against about 21.95 for waypoint 2, so the kart is
  // expected at (0, 5, 10). Gravity is off for fixture karts, so it does not sink from there
  // within the frame.
  KartScript* kart = scene.AddKart("Kart", {1, -20, 11}, Control::Player);
  kart->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  scene.Frames(1);
  EXPECT_TRUE(test::Near(kart->transform().position(), scene.W(1) + Vector3(0, 5, 0), 1e-4f));
}

TEST(KartScriptTest, TheEnginePitchFollowsTheSpeedAgainstTheCap) {
  KartScene scene(test::TwoPointRoad({0, 0, 100}), 2);
  KartScript* kart = scene.AddKart("Kart", {0, 0, 0}, Control::Player);
  scene.Frames(1);
  // Half the player's cap of 8. The throttle axis is left alone, so no drive changes the speed
  // before the pitch is read.
  kart->GetComponent<Rigidbody>()->SetVelocity({0, 0, 4});
  scene.Frames(1);
  EXPECT_NEAR(kart->GetComponent<AudioSource>()->pitch, 4, 1e-4f);
}

TEST(KartScriptTest, OnARoadWithoutWaypointsKartsStandStillWithOneLogLine) {
  KartScene scene(test::TwoPointRoad({0, 0, 100}), 0);
  ASSERT_TRUE(scene.Waypoints().empty());
  KartScript* bot = scene.AddKart("Bot", {0, 0, 0}, Control::Bot);
  KartScript* player = scene.AddKart("Player", {5, 0, 0}, Control::Player);
  scene.engine.input.SetAxis("Vertical", 1);
  scene.Frames(10);
  for (KartScript* kart : {bot, player}) {
    // Compared exactly, since no drive may be added in any of the ten steps even though the
    // player's throttle axis is held at 1.
    EXPECT_EQ(kart->GetComponent<Rigidbody>()->velocity, Vector3::zero()) << kart->gameObject().name;
    EXPECT_FLOAT_EQ(KartScene::Get(*kart, "_accelerateAxis"), 0);
  }
  EXPECT_EQ(scene.LogLinesWith("the road has no waypoints; the kart stands still"), 2) << "one per kart";
}

struct BrokenCase {
  const char* name;
  bool position;  // else the velocity
};

class BrokenBody : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenBody, IsPutBackAtRestAboveTheWaypointItWasNear) {
  KartScene scene({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, 3);
  KartScript* kart = scene.AddKart("Kart", {0.5f, 0, 9}, Control::Player);
  scene.Frames(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The distance from a NaN position is NaN too and cannot rank the waypoints, so the kart has to
  // rely on what it knew from the frame before. That is why a healthy frame runs first, with
  // waypoint 1 about 1.1 away.
  if (GetParam().position) kart->transform().SetPosition({nan, 0, 0});
  else kart->GetComponent<Rigidbody>()->SetVelocity({nan, 0, 1e30f});
  scene.Frames(2);
  EXPECT_TRUE(test::Near(kart->transform().position(), scene.W(1) + Vector3(0, 5, 0), 1e-4f));
  EXPECT_EQ(kart->GetComponent<Rigidbody>()->velocity, Vector3::zero());
}

INSTANTIATE_TEST_SUITE_P(States, BrokenBody,
                         ::testing::Values(BrokenCase{"Position", true}, BrokenCase{"Velocity", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarmac
