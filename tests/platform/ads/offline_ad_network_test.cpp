// The offline ad network on a manual clock: loads that finish after their delay, events that
// wait for the frame's delivery point, the full-screen ad holding the game, its close gestures,
// the rewarded video's countdown, and where banners are drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/offline_ad_network.h"
#include "platform/core/game_object.h"

namespace tarmac {
namespace {

// Seconds per frame. The first step runs at time 0, so a delay of 1.0 is reached on the eleventh
// step, which is why the tests wait with Steps(11).
constexpr double kDt = 0.1;

// Counts its frames, so a test sees whether the game ran.
class FrameCounter : public Behaviour {
 public:
  int frames = 0;
  void Update() override { ++frames; }
  static void Describe(TypeInfo<FrameCounter>&) {}
};

// The fixture's network stays null until a test installs one, and ShowInterstitial uses it without
// a check, so SetUpNetwork has to come first. Tests that loop over cases build a local engine for
// each case instead, so that no clock, input or ad carries over from one case to the next.
class OfflineAdNetworkTest : public ::testing::Test {
 protected:
  void SetUpNetwork(AdFill fill, double delay = 1.0) {
    OfflineAdSettings s;
    s.fill = fill;
    s.loadDelay = delay;
    s.rewardedVideoSeconds = 2;
    network = &OfflineAdNetwork::Install(engine, s);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kDt);
  }
  // An interstitial shown and up, with every event it raised written to `events`.
  std::shared_ptr<InterstitialAd> ShowInterstitial() {
    auto ad = network->NewInterstitial("unit-i");
    // Only the close is subscribed to, so the load that comes before it leaves nothing in the
    // list.
    ad->OnClosed.Add([this](Ad&, const AdEventArgs&) { events.push_back("closed"); });
    ad->Load({});
    Steps(11);
    ad->Show();
    return ad;
  }

  Engine engine;
  OfflineAdNetwork* network = nullptr;
  std::vector<std::string> events;
};

// With a delay of 0.5 the first five frames, at times 0 to 0.4, must stay silent, and the sixth
// must deliver the outcome. An ad that gets no fill raises neither event, not even a failure.
TEST_F(OfflineAdNetworkTest, LoadsFinishAfterTheirDelayAndEventsWaitForTheFrame) {
  struct Case {
    const char* name;
    AdFill fill;
    const char* event;  // what is raised, or nullptr for nothing ever
  };
  for (const Case& c : {Case{"fill", AdFill::Fill, "loaded"}, Case{"fail", AdFill::Fail, "failed"},
                        Case{"none", AdFill::None, nullptr}}) {
    SCOPED_TRACE(c.name);
    Engine e;
    OfflineAdSettings s;
    s.fill = c.fill;
    s.loadDelay = 0.5;
    auto& net = OfflineAdNetwork::Install(e, s);
    std::vector<std::string> seen;
    auto ad = net.NewInterstitial("unit");
    ad->OnLoaded.Add([&](Ad&, const AdEventArgs&) { seen.push_back("loaded"); });
    ad->OnFailedToLoad.Add([&](Ad&, const AdFailure& f) {
      EXPECT_FALSE(f.message.empty());
      seen.push_back("failed");
    });
    ad->Load({{"SIMULATOR"}});
    EXPECT_TRUE(seen.empty()) << "an event from inside the call";
    for (int i = 0; i < 5; ++i) e.Step(kDt);  // times 0 to 0.4
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(ad->IsLoaded());
    e.Step(kDt);  // time 0.5: the delivery point of this frame
    if (c.event) {
      EXPECT_EQ(seen, std::vector<std::string>{c.event});
    } else {
      // Five more seconds, ten times the delay, to tell an event that never comes from one that is
      // merely late.
      for (int i = 0; i < 50; ++i) e.Step(kDt);
      EXPECT_TRUE(seen.empty());
    }
    EXPECT_EQ(ad->IsLoaded(), c.fill == AdFill::Fill);
    // The request is recorded whatever its outcome, so all three cases expect one. The check is an
    // ASSERT because the next lines index the list.
    ASSERT_EQ(net.requests().size(), 1u);
    EXPECT_EQ(net.requests()[0].unitId, "unit");
    EXPECT_EQ(net.requests()[0].testDevices, std::vector<std::string>{"SIMULATOR"});
  }
}

TEST_F(OfflineAdNetworkTest, ALoadOfNoDelayStillWaitsForTheNextDeliveryPoint) {
  SetUpNetwork(AdFill::Fill, 0);
  auto ad = network->NewBanner("b", BannerDimensions::Smart(), BannerPlacement::Top);
  int loads = 0;
  ad->OnLoaded.Add([&](Ad&, const AdEventArgs&) { ++loads; });
  ad->Load({});
  EXPECT_EQ(loads, 0);
  Steps(1);
  EXPECT_EQ(loads, 1);
}

// Holding stops game time and Update, but the engine keeps counting frames: 20 steps add 20 to
// frameCount and nothing to the counter or to the time.
TEST_F(OfflineAdNetworkTest, AFullScreenAdHoldsTheGameUntilClosed) {
  SetUpNetwork(AdFill::Fill);
  auto* counter = engine.CreateGameObject("Counter")->AddComponent<FrameCounter>();
  auto ad = ShowInterstitial();
  ASSERT_TRUE(network->FullScreenAd());
  // Taken after the ad is up, because the counter was already running during the frames spent
  // loading. No step lies between Show and these readings, so the hold has to start with the very
  // next frame.
  const int framesBefore = counter->frames;
  const double timeBefore = engine.time.time;
  const long frameBefore = engine.time.frameCount;
  Steps(20);
  EXPECT_EQ(counter->frames, framesBefore);
  EXPECT_DOUBLE_EQ(engine.time.time, timeBefore);
  EXPECT_EQ(engine.time.frameCount, frameBefore + 20) << "frames are still counted and drawn";
  EXPECT_FALSE(ad->IsLoaded()) << "a shown interstitial is used up";
  // Closing releases the game at once but only queues the event; the next step both delivers it
  // and runs one ordinary frame.
  network->CloseFullScreen();
  EXPECT_TRUE(events.empty());
  Steps(1);
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
  EXPECT_EQ(counter->frames, framesBefore + 1);
  EXPECT_GT(engine.time.time, timeBefore);
}

TEST_F(OfflineAdNetworkTest, ThePlayerClosesTheAdWithEveryCloseGesture) {
  struct Case {
    const char* name;
    bool closes;
    std::function<void(Engine&, const AdRect&)> gesture;
  };
  // Ad rectangles count y from the top, so the centre has to be flipped for input. On a screen 720
  // high, a button at y 0 with height 40 has its centre 20 below the top, which is 700 as an input
  // point.
  auto centreOf = [](Engine& e, const AdRect& r) {
    // Input points count from the bottom-left.
    return Vector2{r.x + r.width / 2.0f, static_cast<float>(e.screen.height) - (r.y + r.height / 2.0f)};
  };
  const Case cases[] = {
      {"escape", true, [](Engine& e, const AdRect&) { e.input.PressKey("Escape"); }},
      {"phone back key", true, [](Engine& e, const AdRect&) { e.input.PressKey("AC Back"); }},
      {"gamepad back", true, [](Engine& e, const AdRect&) { e.input.PressKey("Joystick Button 4"); }},
      {"mouse on the close button", true,
       [&](Engine& e, const AdRect& r) {
         e.input.SetMousePosition(centreOf(e, r));
         e.input.SetMouseButton(0, true);
       }},
      {"touch on the close button", true,
       [&](Engine& e, const AdRect& r) {
         Touch t;
         t.position = centreOf(e, r);
         e.input.SetTouches({t});
       }},
      {"touch in the middle", false,
       [](Engine& e, const AdRect&) {
         Touch t;
         t.position = {e.screen.width / 2.0f, e.screen.height / 2.0f};
         e.input.SetTouches({t});
       }},
      {"another key", false, [](Engine& e, const AdRect&) { e.input.PressKey("Space"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    // Default settings; the two gestures that leave the ad open also show that it really came up
    // under them.
    auto& net = OfflineAdNetwork::Install(e, {});
    auto ad = net.NewInterstitial("unit");
    ad->Load({});
    for (int i = 0; i < 11; ++i) e.Step(kDt);
    ad->Show();
    // One frame with the ad already up, so that the gesture arrives as new input in a later frame.
    e.Step(kDt);
    c.gesture(e, net.CloseButtonRect());
    e.Step(kDt);
    EXPECT_EQ(!net.FullScreenAd(), c.closes);
  }
}

// At 0.1 s a frame, 19 frames play 1.9 of the 2 seconds and earn nothing, while the 20th completes
// the countdown. The countdown therefore has to advance during the hold, although game time does
// not.
TEST_F(OfflineAdNetworkTest, TheRewardedVideoGrantsOnlyAtTheEndOfItsCountdown) {
  struct Case {
    const char* name;
    int heldFrames;  // frames of 0.1 s the video plays before the close
    std::vector<std::string> expected;
  };
  for (const Case& c : {Case{"closed early", 19, {"closed"}}, Case{"watched to the end", 20, {"rewarded", "closed"}}}) {
    SCOPED_TRACE(c.name);
    Engine e;
    OfflineAdSettings s;
    s.rewardedVideoSeconds = 2;
    auto& net = OfflineAdNetwork::Install(e, s);
    std::vector<std::string> seen;
    auto video = net.RewardedVideo();
    EXPECT_EQ(video, net.RewardedVideo()) << "one shared video";
    video->OnRewarded.Add([&](Ad&, const AdReward&) { seen.push_back("rewarded"); });
    video->OnClosed.Add([&](Ad&, const AdEventArgs&) { seen.push_back("closed"); });
    video->Load({}, "unit-r");
    for (int i = 0; i < 11; ++i) e.Step(kDt);
    video->Show();
    for (int i = 0; i < c.heldFrames; ++i) e.Step(kDt);
    // In the second case the reward is already earned here, yet it waits in the queue until the
    // game runs again.
    EXPECT_TRUE(seen.empty()) << "nothing is delivered while the game is held";
    net.CloseFullScreen();
    // One delivery point hands out everything that is waiting, in the order it was raised: the
    // reward before the close.
    e.Step(kDt);
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(OfflineAdNetworkTest, FinishPlaysTheVideoToItsEndAndCloses) {
  SetUpNetwork(AdFill::Fill);
  auto video = network->RewardedVideo();
  video->OnRewarded.Add([&](Ad&, const AdReward&) { events.push_back("rewarded"); });
  video->OnClosed.Add([&](Ad&, const AdEventArgs&) { events.push_back("closed"); });
  video->Load({}, "unit-r");
  Steps(11);
  video->Show();
  // Called with no frame in between, so the reward comes from finishing and not from time played.
  // The screen is free at once, while the two events wait for the next step.
  network->FinishFullScreen();
  EXPECT_FALSE(network->FullScreenAd());
  Steps(1);
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded", "closed"}));
}

// A refused Show has no side effects: the second ad is turned away while the first is up and keeps
// its load, so it could still be shown later.
TEST_F(OfflineAdNetworkTest, NothingIsShownThatIsNotLoadedOrWhileAnotherAdIsUp) {
  SetUpNetwork(AdFill::Fill);
  auto first = network->NewInterstitial("a");
  auto second = network->NewInterstitial("b");
  first->Show();
  EXPECT_FALSE(network->FullScreenAd()) << "not loaded yet";
  first->Load({});
  second->Load({});
  Steps(11);
  first->Show();
  second->Show();
  ASSERT_TRUE(network->FullScreenAd());
  // Ids are given from 1, and this is the first ad made on the network.
  EXPECT_EQ(network->FullScreenAd()->id, 1);
  EXPECT_TRUE(second->IsLoaded());
}

// The failure would be due after 0.1 s, and five frames go well past that, so the silence comes
// from the Destroy. The one request counted at the end is the load made before it.
TEST_F(OfflineAdNetworkTest, EventsOfADestroyedAdAreDropped) {
  SetUpNetwork(AdFill::Fail, 0.1);
  auto ad = network->NewBanner("b", BannerDimensions::Smart(), BannerPlacement::Top);
  int failures = 0;
  ad->OnFailedToLoad.Add([&](Ad&, const AdFailure&) { ++failures; });
  ad->Load({});
  ad->Destroy();
  Steps(5);
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(ad->IsDestroyed());
  ad->Load({});
  EXPECT_EQ(network->requests().size(), 1u) << "a destroyed banner loads nothing";
}

// Centred banners get half of the space left over: (1280 - 728) / 2 = 276 across, and (720 - 250)
// / 2 = 235 down for the rectangle. Bottom and right ones are set back by their own size: 720 - 50
// = 670 and 1280 - 320 = 960. A smart banner takes the full width, and one of 2000 is cut to 1280.
TEST_F(OfflineAdNetworkTest, BannersAreDrawnInTheirPlaceAndSize) {
  struct Case {
    const char* name;
    BannerDimensions size;
    BannerPlacement placement;
    AdRect expected;
  };
  const Screen screen{1280, 720};
  for (const Case& c : {Case{"smart at the top", BannerDimensions::Smart(), BannerPlacement::Top, {0, 0, 1280, 50}},
                        Case{"smart at the bottom", BannerDimensions::Smart(), BannerPlacement::Bottom, {0, 670, 1280, 50}},
                        Case{"leaderboard at the top", {false, 728, 90}, BannerPlacement::Top, {276, 0, 728, 90}},
                        Case{"banner bottom right", {false, 320, 50}, BannerPlacement::BottomRight, {960, 670, 320, 50}},
                        Case{"rectangle in the centre", {false, 300, 250}, BannerPlacement::Center, {490, 235, 300, 250}},
                        Case{"wider than the screen", {false, 2000, 90}, BannerPlacement::TopLeft, {0, 0, 1280, 90}}}) {
    SCOPED_TRACE(c.name);
    const AdRect r = BannerRect(c.size, c.placement, screen);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

// A loaded banner is drawn without a call to Show. Hide and Show take effect without a step and
// without a new load, so hiding has to keep what was loaded.
TEST_F(OfflineAdNetworkTest, ABannerIsDrawnOnlyWhileLoadedAndShown) {
  SetUpNetwork(AdFill::Fill);
  auto ad = network->NewBanner("b", BannerDimensions::Smart(), BannerPlacement::Top);
  ad->Load({});
  EXPECT_TRUE(network->DrawnBanners().empty()) << "nothing before it is loaded";
  Steps(11);
  EXPECT_EQ(network->DrawnBanners().size(), 1u);
  ad->Hide();
  EXPECT_TRUE(network->DrawnBanners().empty());
  ad->Show();
  EXPECT_EQ(network->DrawnBanners().size(), 1u);
  ad->Destroy();
  EXPECT_TRUE(network->DrawnBanners().empty());
}

// The house ads take turns: each interstitial that comes up shows the next poster, the same ad
// shown again included, and each banner made the next line, both round and round.
TEST_F(OfflineAdNetworkTest, HouseAdsTakeTurns) {
  OfflineAdSettings s;
  s.houseAds.posters = {{"A", "a", "", PosterArt::Car, {}, ""}, {"B", "b", "", PosterArt::Road, {}, ""},
                        {"C", "c", "", PosterArt::Kart, {}, ""}};
  s.houseAds.banners = {"one", "two"};
  network = &OfflineAdNetwork::Install(engine, s);
  std::vector<int> posters;
  auto reused = network->NewInterstitial("unit-i");
  // Rounds 0 and 2 show a new ad, rounds 1 and 3 the reused one, and the fourth showing wraps back
  // to poster 0. A new ad is also made in the odd rounds but never shown; since no poster is
  // skipped, the turn is taken on showing and not on creation.
  for (int i = 0; i < 4; ++i) {
    auto fresh = network->NewInterstitial("unit-i");
    InterstitialAd& ad = i % 2 ? *reused : *fresh;  // a new one, then the same one again
    // Needed in every round, also for the reused ad, because showing an interstitial uses up its
    // load.
    ad.Load({});
    Steps(11);
    ad.Show();
    ASSERT_TRUE(network->FullScreenAd());
    posters.push_back(network->FullScreenAd()->houseAd);
    // Without this the next round's Show would be refused, as only one full-screen ad can be up.
    network->CloseFullScreen();
  }
  EXPECT_EQ(posters, (std::vector<int>{0, 1, 2, 0}));
  std::vector<int> lines;
  for (int i = 0; i < 3; ++i) {
    auto banner = network->NewBanner("unit-b", BannerDimensions{}, BannerPlacement::Top);
    // The newest ad is last in the list. A banner has its line as soon as it is made, before any
    // load or step, unlike an interstitial.
    lines.push_back(network->Statuses().back().houseAd);
  }
  EXPECT_EQ(lines, (std::vector<int>{0, 1, 0}));
  // The condition runs first and creates the video, so that its status is the last one when it is
  // read. A null video would give 0 and fail the comparison with -1.
  EXPECT_EQ(network->RewardedVideo() ? network->Statuses().back().houseAd : 0, -1) << "the video shows no poster";
}

}  // namespace
}  // namespace tarmac
