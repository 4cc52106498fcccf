// The race countdown: 3, 2, 1 and GO! a second of game time apart, GO calling its bindings once,
// a pause or a full-screen ad holding the count, and the text hidden again after GO.
#include "flow/race_countdown.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflection_json.h"
#include "platform/ui/text.h"

namespace tarmac {
namespace {

// What GO releases, as a car or a race clock would be: it notes the game time of each call.
class StartProbe : public Behaviour {
 public:
  std::vector<double> goes;
  void Go() { goes.push_back(engine().time.time); }
  static void Describe(TypeInfo<StartProbe>& t) { t.Handler("Go", &StartProbe::Go); }
};
TARMAC_REGISTER(StartProbe)

// Holds the game while `up`, as the ad network does while a full-screen ad is shown.
class FullScreenAd : public EngineSystem {
 public:
  bool up = false;
  bool HoldsGame() const override { return up; }
};

class RaceCountdownTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.02;

  RaceCountdownTest() : refs(engine) {
    ad = engine.AddSystem(std::make_unique<FullScreenAd>());
    GameObject* text = engine.CreateGameObject("Count");
    countText = text->AddComponent<Text>();
    probe = engine.CreateGameObject("Car")->AddComponent<StartProbe>();
    countdown = engine.CreateGameObject("Countdown")->AddComponent<Race_Countdown>();
    WriteField(*countdown, "countdownText", "Count", refs);
    WriteField(*countdown, "onGo", nlohmann::json::parse(R"([{"target": "Car", "call": "StartProbe.Go"}])"), refs);
    engine.Step(kDt);
  }
  // Frames of kDt until `seconds` of wall-clock time have passed.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) engine.Step(kDt);
  }
  bool Shown() const { return countText->gameObject().activeSelf(); }

  Engine engine;
  SceneObjectResolver refs;
  FullScreenAd* ad;
  Text* countText;
  StartProbe* probe;
  Race_Countdown* countdown;
};

TEST_F(RaceCountdownTest, CountsThreeTwoOneAndGivesGoOnceAfterThreeSeconds) {
  EXPECT_FALSE(Shown()) << "hidden until the count begins";
  countdown->Begin();
  const double began = engine.time.time;
  struct Moment {
    double at;  // seconds after Begin
    const char* text;
    bool running, done;
    int goes;
  };
  const Moment moments[] = {
      {0.00, "3", true, false, 0},   {0.98, "3", true, false, 0}, {1.00, "2", true, false, 0},
      {1.98, "2", true, false, 0},   {2.00, "1", true, false, 0}, {2.98, "1", true, false, 0},
      {3.00, "GO!", false, true, 1}, {3.78, "GO!", false, true, 1},
  };
  double frame = began;  // the game time of the frame run last
  for (const Moment& m : moments) {
    while (frame - began < m.at - 1e-6) {
      frame = engine.time.time;
      engine.Step(kDt);
    }
    SCOPED_TRACE(m.at);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(countText->text, m.text);
    EXPECT_EQ(countdown->running, m.running);
    EXPECT_EQ(countdown->done, m.done);
    EXPECT_EQ(probe->goes.size(), static_cast<std::size_t>(m.goes));
  }
  ASSERT_EQ(probe->goes.size(), 1u);
  EXPECT_NEAR(probe->goes[0] - began, 3.0, 1e-6);
  Run(0.04);
  EXPECT_FALSE(Shown()) << "GO! goes 0.8 s after the start";
  Run(2);
  EXPECT_EQ(probe->goes.size(), 1u) << "GO is given once";
}

TEST_F(RaceCountdownTest, ASecondBeginWhileCountingChangesNothing) {
  countdown->Begin();
  const double began = engine.time.time;
  Run(1.5);
  countdown->Begin();
  EXPECT_EQ(countText->text, "2");
  while (probe->goes.empty()) engine.Step(kDt);
  EXPECT_NEAR(probe->goes[0] - began, 3.0, 1e-6);
}

TEST_F(RaceCountdownTest, APauseOrAFullScreenAdHoldsTheCount) {
  enum class Hold { Pause, FullScreenAd };
  const auto hold = [this](Hold h, bool on) {
    if (h == Hold::Pause) engine.time.timeScale = on ? 0.0f : 1.0f;
    else ad->up = on;
  };
  for (Hold h : {Hold::Pause, Hold::FullScreenAd}) {
    SCOPED_TRACE(h == Hold::Pause ? "pause" : "full-screen ad");
    probe->goes.clear();
    Run(1);  // whatever an earlier case left showing is gone
    countdown->Begin();
    const double wallBegan = engine.time.unscaledTime;
    Run(1.5);
    hold(h, true);
    Run(5);
    EXPECT_EQ(countText->text, "2") << "held where it was";
    EXPECT_TRUE(countdown->running);
    EXPECT_TRUE(probe->goes.empty());
    hold(h, false);
    while (probe->goes.empty() && engine.time.unscaledTime - wallBegan < 20) engine.Step(kDt);
    ASSERT_EQ(probe->goes.size(), 1u);
    EXPECT_NEAR(engine.time.unscaledTime - wallBegan, 8.0, 3 * kDt) << "three seconds of game time and five held";
  }
}

TEST_F(RaceCountdownTest, WithoutATextTheCountStillGivesGo) {
  countdown->countdownText = nullptr;
  countdown->Begin();
  Run(3.1);
  EXPECT_EQ(probe->goes.size(), 1u);
  EXPECT_TRUE(countdown->done);
}

}  // namespace
}  // namespace tarmac
