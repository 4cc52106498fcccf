// The kart controller: the bot's steering and throttle by heading error, its speed cap and
// random factor, the strict cap of the drive, waypoint reaching, the closest waypoint, the fall
// recovery, the engine pitch, a road without waypoints, a body whose state is not a number, karts
// held on the grid and after their race, and a kart stuck in one place.
#include "karts/kart_script.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "karts/kart_fixture.h"
#include "platform/physics/box_collider.h"

namespace tarmac {
namespace {

using test::KartScene;
using test::kStep;
using Control = KartScript::ControlType;

// One heading error and what a single step makes of it. Both axes move by a fixed amount per step,
// so the expected values are multiples of kStep.
struct HeadingCase {
  const char* name;
  float targetBearing;   // degrees from the kart's forward, positive to the right
  float throttleBefore;  // _accelerateAxis before the step
  // Positive is a turn to the right, the same sign as the bearing.
  float turnAfter;
  float throttleAfter;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case is printed as raw bytes rather than by its name.
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class BotHeading : public ::testing::TestWithParam<HeadingCase> {};

// The kart stands on waypoint 0 facing +z; waypoint 1 lies 10 away at the bearing, so the aim
// from the midpoint of the kart and its last waypoint points straight at it.
TEST_P(BotHeading, TurnsAndThrottlesByTheSignedHeadingError) {
  const HeadingCase& c = GetParam();
  KartScene scene(test::TwoPointRoad(test::Heading(c.targetBearing, 10)), 2);
  KartScript* bot = scene.AddKart("Bot", {0, 0, 0}, Control::Bot);
  // Written before the kart's first frame, so the value must survive the kart's start:
  // Plus70LiftsOff counts down from 1.
  scene.Set(*bot, "_accelerateAxis", c.throttleBefore);
  scene.Frames(1);
  // The steering numbers mean something only if the bot already chases waypoint 1, so its choice
  // of nodes in that same first frame is checked first.
  EXPECT_EQ(KartScene::Node(*bot, "_currentNode"), 0);
  EXPECT_EQ(KartScene::Node(*bot, "_nextNode"), 1);
  EXPECT_NEAR(KartScene::Get(*bot, "_turnAxis"), c.turnAfter, 1e-5f);
  EXPECT_NEAR(KartScene::Get(*bot, "_accelerateAxis"), c.throttleAfter, 1e-5f);
}

// The turn axis moves by 0.02 a step and the throttle by 0.06. An error of 10 degrees leaves the
// wheel alone while 20 turns it; 40 still accelerates while 70 lifts off, from 1 to 0.94. A
// bearing of 350 has to wrap to -10: taken as 350 it would count as a large error to the right.
INSTANTIATE_TEST_SUITE_P(
    Errors, BotHeading,
    ::testing::Values(HeadingCase{"Plus10KeepsTheTurn", 10, 0, 0, 3 * kStep},
                      HeadingCase{"Plus20TurnsRight", 20, 0, kStep, 3 * kStep},
                      HeadingCase{"Minus40TurnsLeftAndAccelerates", -40, 0, -kStep, 3 * kStep},
                      HeadingCase{"Plus70LiftsOff", 70, 1, kStep, 1 - 3 * kStep},
                      HeadingCase{"Yaw350IsMinus10", 350, 0, 0, 3 * kStep}),
    [](const auto& info) { return std::string(info.param.name); });

// One value of the random factor with its two effects, the cap read from a bot and the drive read
// from a player's kart.
struct RandomCase {
  const char* name;
  float random;
  float botCap;
  float speedGainedPerStep;  // full throttle from rest: dt * dt * (500 - 100 * random)
};
void PrintTo(const RandomCase& c, std::ostream* os) { *os << c.name; }

class RandomFactor : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomFactor, SetsTheBotCapAndTheDriveFactor) {
  const RandomCase& c = GetParam();
  KartScene scene(test::TwoPointRoad({0, 0, 100}), 2);
  KartScript* bot = scene.AddKart("Bot", {0, 0, 0}, Control::Bot);
  KartScript* player = scene.AddKart("Player", {5, 0, 0}, Control::Player);
  scene.Frames(1);  // the random factors are drawn before the first step
  // Overwrites the drawn factors, which is why a frame has to run first: a value written earlier
  // would be replaced by the draw.
  scene.Set(*bot, "_random", c.random);
  scene.Set(*player, "_random", c.random);
  // The step starts from rest, so the velocity read after it is exactly what one step of drive
  // added.
  player->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  scene.engine.input.SetAxis("Vertical", 1);
  scene.Frames(1);
  EXPECT_FLOAT_EQ(KartScene::Get(*bot, "_maxSpeed"), c.botCap);
  EXPECT_NEAR(player->GetComponent<Rigidbody>()->velocity.z, c.speedGainedPerStep, 1e-5f);
  // The bot's cap becomes 12 minus the factor, but the player's stays at 8 whatever the factor is.
  EXPECT_FLOAT_EQ(KartScene::Get(*player, "_maxSpeed"), 8) << "only bots rewrite their cap";
}

// With kStep * kStep = 0.0004, a factor of 0 gains 0.0004 * 500 = 0.2 in the step, and a factor of
// 0.5 gains 0.0004 * 450 = 0.18.
INSTANTIATE_TEST_SUITE_P(Factors, RandomFactor,
                         ::testing::Values(RandomCase{"Zero", 0, 12, kStep * kStep * 500},
                                           RandomCase{"Half", 0.5f, 11.5f, kStep * kStep * 450}),
                         [](const auto& info) { return std::string(info.param.name); });

// One step of drive from a given speed, measured against the player's cap of 8.
struct CapCase {
  const char* name;
  float speed;     // along the kart's forward axis, before the step
  float throttle;  // the "Vertical" axis
  float speedAfter;
};
void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class DriveCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(DriveCap, AddsTheDriveOnlyBelowTheCapAndAlongTheKartsOwnAxis) {
  const CapCase& c = GetParam();
  KartScene scene(test::TwoPointRoad({0, 0, 100}), 2);
  // Facing +x, so the drive shows in world x.
  KartScript* player = scene.AddKart("Player", {0, 0, 0}, Control::Player, 90);
  // Runs with the throttle still at 0 and lets the random factor be drawn, so that the 0 written
  // next stays and a step of full throttle is worth 0.2.
  scene.Frames(1);
  scene.Set(*player, "_random", 0);
  player->GetComponent<Rigidbody>()->SetVelocity({c.speed, 0, 0});
  scene.engine.input.SetAxis("Vertical", c.throttle);
  scene.Frames(1);
  EXPECT_NEAR(player->GetComponent<Rigidbody>()->velocity.x, c.speedAfter, 1e-4f);
  // The kart faces +x, so a drive applied along world z instead of the kart's own axis would show
  // up here.
  EXPECT_NEAR(player->GetComponent<Rigidbody>()->velocity.z, 0, 1e-4f);
}

// The cap is tested before the drive is added and does not clamp the result: 7.9 is below 8 and
// gains the whole 0.2, ending at 8.1. At exactly 8 nothing is added, and a kart already at 9 is
// not slowed down.
INSTANTIATE_TEST_SUITE_P(Speeds, DriveCap,
                         ::testing::Values(CapCase{"JustBelowTheCap", 7.9f, 1, 8.1f},
                                           CapCase{"AtTheCap", 8, 1, 8},
                                           CapCase{"AboveTheCap", 9, 1, 9},
                                           CapCase{"ReverseFromRest", 0, -1, -0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the bot is placed relative to waypoint 1, and the two waypoints it must hold after one
// step.
struct ReachCase {
  const char* name;
  Vector3 offsetFromWaypoint1;
  int currentAfter;
  int nextAfter;
};
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class WaypointReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(WaypointReach, PassesOnToTheFollowingWaypointInside2OrOncePastIt) {
  const ReachCase& c = GetParam();
  KartScene scene({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, 3);
  // The offsets are measured from this waypoint, and the cases count on the road running along +z
  // through it, so the even spacing is checked before anything else.
  ASSERT_EQ(scene.W(1).z, 10.0f);
  KartScript* bot = scene.AddKart("Bot", {0, 0, 0}, Control::Bot);
  scene.Frames(1);
  ASSERT_EQ(KartScene::Node(*bot, "_nextNode"), 1);
  bot->transform().SetPosition(scene.W(1) + c.offsetFromWaypoint1);
  // Clears the speed gained in the first frame, so that only the offset decides whether the
  // waypoint is reached.
  bot->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  scene.Frames(1);
  EXPECT_EQ(KartScene::Node(*bot, "_currentNode"), c.currentAfter);
  EXPECT_EQ(KartScene::Node(*bot, "_nextNode"), c.nextAfter);
}

// The distance test is strict: 1.9 away passes on, exactly 2 does not. The wide cases are both
// about 3.04 away and so outside the radius; only the side of the waypoint along the road tells
// them apart, 0.5 past it or 0.5 short of it.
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
  // Placed again after the frame, so that the kart is exactly 5 from both waypoint 0 and waypoint
  // 1. A search that let an equal distance replace the earlier find would return waypoint 1.
  kart->transform().SetPosition({0, 0, 5});
  EXPECT_EQ(kart->GetClosest(), scene.Waypoints()[0]);
  // 5.5 from waypoint 1 and 4.5 from waypoint 2, so here a later waypoint has to win.
  kart->transform().SetPosition({0, 0, 15.5f});
  EXPECT_EQ(kart->GetClosest(), scene.Waypoints()[2]);
}

TEST(KartScriptTest, AFallenKartIsPutBackFiveAboveItsClosestWaypoint) {
  KartScene scene({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, 3);
  // From (1, -20, 11) waypoint 1 is about 20.0 away, waypoint 2 about 22.0 and waypoint 0 about
  // 22.8, so the kart belongs at (0, 5, 10). With no gravity on the body it is still there when
  // the frame ends.
  KartScript* kart = scene.AddKart("Kart", {1, -20, 11}, Control::Player);
  kart->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  scene.Frames(1);
  EXPECT_TRUE(test::Near(kart->transform().position(), scene.W(1) + Vector3(0, 5, 0), 1e-4f));
}

TEST(KartScriptTest, TheEnginePitchFollowsTheSpeedAgainstTheCap) {
  KartScene scene(test::TwoPointRoad({0, 0, 100}), 2);
  KartScript* kart = scene.AddKart("Kart", {0, 0, 0}, Control::Player);
  scene.Frames(1);
  // Half of the player's cap of 8. The throttle stays at 0, so the drive does not change the speed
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
  // Full throttle, so the player's kart stands still because of the empty road and not for lack of
  // input.
  scene.engine.input.SetAxis("Vertical", 1);
  scene.Frames(10);
  for (KartScript* kart : {bot, player}) {
    EXPECT_EQ(kart->GetComponent<Rigidbody>()->velocity, Vector3::zero()) << kart->gameObject().name;
    EXPECT_FLOAT_EQ(KartScene::Get(*kart, "_accelerateAxis"), 0);
  }
  // Ten frames for two karts give two lines, so each kart logs on one step only and not on all
  // ten.
  EXPECT_EQ(scene.LogLinesWith("the road has no waypoints; the kart stands still"), 2) << "one per kart";
}

// Which half of the body's state is spoilt; the recovery expected is the same for both.
struct BrokenCase {
  const char* name;
  bool position;  // else the velocity
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenBody : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenBody, IsPutBackAtRestAboveTheWaypointItWasNear) {
  KartScene scene({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, 3);
  KartScript* kart = scene.AddKart("Kart", {0.5f, 0, 9}, Control::Player);
  // Gives the kart a frame with a sound state at (0.5, 0, 9), where waypoint 1 is the closest.
  // Comparisons with NaN are false, so a nearest waypoint cannot be worked out from the broken
  // position itself.
  scene.Frames(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The 1e30 is a finite float, but its square overflows to infinity, so the velocity is spoilt in
  // two different ways.
  if (GetParam().position) kart->transform().SetPosition({nan, 0, 0});
  else kart->GetComponent<Rigidbody>()->SetVelocity({nan, 0, 1e30f});
  scene.Frames(2);
  EXPECT_TRUE(test::Near(kart->transform().position(), scene.W(1) + Vector3(0, 5, 0), 1e-4f));
  EXPECT_EQ(kart->GetComponent<Rigidbody>()->velocity, Vector3::zero());
}

INSTANTIATE_TEST_SUITE_P(States, BrokenBody,
                         ::testing::Values(BrokenCase{"Position", true}, BrokenCase{"Velocity", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HeldCase {
  const char* name;
  Control control;
};
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldKart : public ::testing::TestWithParam<HeldCase> {};

// A straight road along +z; the player's kart has the throttle and the wheel full on all along.
TEST_P(HeldKart, NeitherDrivesNorTurnsUntilReleased) {
  KartScene scene(test::TwoPointRoad({0, 0, 200}), 20);
  KartScript* kart = scene.AddKart("Kart", {0, 0, 2}, GetParam().control);
  // Set before the first frame, as on a starting grid, so the kart has no step in which it could
  // drive.
  kart->held = true;
  scene.engine.input.SetAxis("Vertical", 1);
  scene.engine.input.SetAxis("Horizontal", 1);
  scene.Frames(50);
  EXPECT_TRUE(test::Near(kart->transform().position(), {0, 0, 2}, 1e-5f));
  EXPECT_NEAR(kart->transform().eulerAngles().y, 0, 1e-3f);
  // The throttle must not build up during the hold, or the kart would leap away on release.
  EXPECT_EQ(KartScene::Get(*kart, "_accelerateAxis"), 0);

  // The wheel is centred before the release, so that the player's kart runs straight along +z and
  // its z position shows the distance driven.
  scene.engine.input.SetAxis("Horizontal", 0);
  kart->Release();
  scene.Frames(50);
  EXPECT_GT(kart->transform().position().z, 4) << "released, it drives off";
}

INSTANTIATE_TEST_SUITE_P(Controls, HeldKart,
                         ::testing::Values(HeldCase{"Player", Control::Player}, HeldCase{"Bot", Control::Bot}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KartScriptTest, AKartHeldAfterItsRaceBrakesToAStopWithoutBackingUp) {
  KartScene scene(test::TwoPointRoad({0, 0, 200}), 20);
  KartScript* kart = scene.AddKart("Kart", {0, 0, 2}, Control::Player);
  Rigidbody* body = kart->GetComponent<Rigidbody>();
  scene.Frames(1);
  body->SetVelocity({0, 0, 8});
  // Hold is called on a moving kart here, whereas the grid case sets the flag on one at rest.
  kart->Hold();
  scene.Frames(25);  // half a second at 8 m/s^2
  // 8 - 8 * 0.5 = 4. One step of braking takes off 0.16, so the tolerance allows for a step more
  // or less.
  EXPECT_NEAR(body->velocity.z, 4, 0.3f);
  // Another half second is enough to stop from 4 m/s; the rest of this second would show a brake
  // that went on pushing into reverse.
  scene.Frames(50);
  EXPECT_NEAR(body->velocity.magnitude(), 0, 1e-4f);
  const float stoppedAt = kart->transform().position().z;
  scene.Frames(25);
  EXPECT_NEAR(kart->transform().position().z, stoppedAt, 1e-4f);
}

// A straight road along +x with a node and a waypoint every 10; the kart starts at x = 16,
// facing along the road, where its nearest waypoint is the one at x = 20 (for a bot the first
// one it has reached). A pen of four walls can hold it in place.
std::vector<Vector3> EveryTenAlongX() {
  // Eleven nodes, from x = 0 to x = 100.
  std::vector<Vector3> nodes;
  for (int i = 0; i <= 10; ++i) nodes.push_back({10.0f * static_cast<float>(i), 0, 0});
  return nodes;
}

class StuckScene : public KartScene {
 public:
  // As many waypoints as nodes, so waypoint i lies at x = 10 * i and W(2) is the one at x = 20.
  StuckScene() : KartScene(EveryTenAlongX(), 11) {}

  // The rotation is set here in full because AddKart takes only a yaw, and the roof case needs a
  // roll as well.
  KartScript* Kart(Control control, Vector3 euler = {0, 90, 0}) {
    KartScript* kart = AddKart("Kart", kStart, control);
    kart->transform().SetEulerAngles(euler);
    BoxCollider* box = kart->gameObject().AddComponent<BoxCollider>();
    box->center = {0, 0.32f, 0};
    // The length of 2.2 lies along the kart's own z. At the default yaw of 90 the box therefore
    // spans x = 14.9 to 17.1 at the start.
    box->size = {1.3f, 0.5f, 2.2f};
    return kart;
  }
  // The inner faces of the walls are at x = 14.5 and 17.5 and at z = -1.5 and 1.5, which leaves
  // the kart 0.4 of room ahead and behind. The kart can move a little, but not get away.
  void Pen() {
    Wall({kStart.x - 2, 0, 0}, {1, 3, 5});
    Wall({kStart.x + 2, 0, 0}, {1, 3, 5});
    Wall({kStart.x, 0, -2}, {5, 3, 1});
    Wall({kStart.x, 0, 2}, {5, 3, 1});
    // A floor and a lid, or the kart climbs a wall and drives out over the top.
    Wall({kStart.x, -0.5f, 0}, {5, 1, 5});
    // The underside is at y = 1 and the floor's top at y = 0, so the kart's box, from 0.07 to
    // 0.57, starts clear of both.
    Wall({kStart.x, 1.5f, 0}, {5, 1, 5});
  }
  // The first frame in which the kart jumped more than 1 (counting from 1), or 0 for none.
  int FramesToJump(KartScript& kart, int frames) {
    Vector3 last = kart.transform().position();
    for (int f = 1; f <= frames; ++f) {
      Frames(1);
      const Vector3 now = kart.transform().position();
      // Driving cannot trip this: even at a bot's cap of 12 a frame covers 0.24. Being put back
      // from about x = 16 to x = 20 is a jump of nearly 4.
      if ((now - last).magnitude() > 1) return f;
      last = now;
    }
    return 0;
  }

  static constexpr Vector3 kStart{16, 0, 0};

 private:
  void Wall(Vector3 at, Vector3 size) {
    GameObject* wall = engine.CreateGameObject("Wall");
    wall->transform().SetPosition(at);
    wall->AddComponent<BoxCollider>()->size = size;
  }
};

// A kart's situation and whether it must be put back on the road.
struct StuckCase {
  const char* name;
  Control control;
  bool penned;
  bool held;
  float throttle;  // the player's "Vertical" axis
  Vector3 euler;
  bool goesBack;
};
void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.name; }

class StuckKart : public ::testing::TestWithParam<StuckCase> {};

TEST_P(StuckKart, GoesBackToItsWaypointAtRestFacingAlongTheRoadAfterThreeSeconds) {
  const StuckCase& c = GetParam();
  StuckScene scene;
  KartScript* kart = scene.Kart(c.control, c.euler);
  kart->held = c.held;
  if (c.penned) scene.Pen();
  scene.engine.input.SetAxis("Vertical", c.throttle);
  // A kart counts as stuck from its first step at the earliest, so never before three seconds.
  const int frame = scene.FramesToJump(*kart, 250);
  if (!c.goesBack) {
    EXPECT_EQ(frame, 0) << "a kart that is not stuck stays where it is";
    return;
  }
  ASSERT_NE(frame, 0) << "still at " << kart->transform().position().x;
  // Three seconds in steps of 0.02 make 150 frames. The upper bound of 200 leaves one more second
  // for the kart to run up against a wall and lose its speed.
  EXPECT_GE(frame, static_cast<int>(KartScript::kStuckSeconds / test::kStep));
  EXPECT_LE(frame, 200);
  EXPECT_TRUE(test::Near(kart->transform().position(), scene.W(2) + Vector3{0, KartScript::kSetDownHeight, 0}, 1e-4f));
  EXPECT_TRUE(test::Near(kart->transform().forward(), {1, 0, 0}, 1e-4f)) << "facing along the road";
  EXPECT_TRUE(test::Near(kart->transform().up(), {0, 1, 0}, 1e-4f)) << "upright";
  // Checked in the very frame of the jump, so neither the old speed nor the old spin may survive
  // the move.
  EXPECT_EQ(kart->GetComponent<Rigidbody>()->velocity, Vector3::zero());
  EXPECT_EQ(kart->GetComponent<Rigidbody>()->angularVelocity, Vector3::zero());
  if (c.control == Control::Bot) {
    // Set down at waypoint 2, the bot counts it as reached and goes on to the one at x = 30.
    EXPECT_EQ(KartScene::Node(*kart, "_nextNode"), 3) << "it chases the one after";
  }
}

// Lack of movement alone is not enough: the held bot and the player off the throttle stand in the
// same pen and must stay there. A kart on its roof is put back even with the throttle at 0, and
// the last case shows that a bot making progress is left alone.
INSTANTIATE_TEST_SUITE_P(
    Karts, StuckKart,
    ::testing::Values(
        StuckCase{"BotInAPen", Control::Bot, true, false, 0, {0, 90, 0}, true},
        StuckCase{"PlayerOnTheThrottleInAPen", Control::Player, true, false, 1, {0, 90, 0}, true},
        StuckCase{"PlayerOnItsRoof", Control::Player, false, false, 0, {0, 90, 180}, true},
        StuckCase{"HeldBotInAPen", Control::Bot, true, true, 0, {0, 90, 0}, false},
        StuckCase{"PlayerOffTheThrottle", Control::Player, true, false, 0, {0, 90, 0}, false},
        StuckCase{"BotDrivingOnARoadOfItsOwn", Control::Bot, false, false, 0, {0, 90, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarmac
