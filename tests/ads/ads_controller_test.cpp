// The ad controller on the offline network with a manual clock: the ads switch on first launch
// and when switched off, the flags read every frame, the interstitial wanted while still
// loading, re-requests after closing and after failures, the one controller that survives
// reloads, the rewarded video's callback, and the banner's size and place.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "platform/ads/offline_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "support/temp_dir.h"

namespace tarmac {
namespace {

// Ten steps make one second, the default load delay. The first step runs at time 0, so the frame
// at time 1.0, where a load finishes, is the eleventh: hence the Steps(11) below.
constexpr double kDt = 0.1;

// Tests drive the controller through its two static flags and public methods, then compare what
// the network recorded. Nothing moves between calls to Step, so a check placed before a step sees
// the state of the last frame.
class AdsControllerTest : public ::testing::Test {
 protected:
  // The two flags are static and outlive the engine, so a value left by an earlier test would leak
  // into this one. Reset does not touch them.
  AdsControllerTest() {
    AdsController::banner_hide = 0;
    AdsController::adcounter = 0;
  }
  // The engine with an offline network; the controller is made by Make.
  void Reset(AdFill fill, double delay = 1.0) {
    // Replacing the engine ends the old one with its objects, so a controller reference from an
    // earlier Make is dead after Reset. The network pointer is not owned here and is fetched again
    // for the new engine.
    engine = std::make_unique<Engine>();
    OfflineAdSettings s;
    s.fill = fill;
    s.loadDelay = delay;
    s.rewardedVideoSeconds = 1;
    network = &OfflineAdNetwork::Install(*engine, s);
  }
  // Tests that need another fill call Reset again before Make, which discards this engine unused.
  void SetUp() override { Reset(AdFill::Fill); }
  // The ad requests wait for the first step, so a test can still set fields such as testMode on
  // the returned controller. Stored preferences are written before Make.
  AdsController& Make(const std::string& name = "Ads") {
    return *engine->CreateGameObject(name)->AddComponent<AdsController>();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine->Step(kDt);
  }
  // Steps until game time reaches `seconds`.
  void RunTo(double seconds) {
    while (engine->time.time < seconds - 1e-6) engine->Step(kDt);
  }
  // Returns copies in the order of the network's record, so index 0 is the first request of that
  // kind and later requests leave the result unchanged.
  std::vector<AdRequestRecord> RequestsOf(AdKind kind) const {
    std::vector<AdRequestRecord> out;
    for (const auto& r : network->requests())
      if (r.kind == kind) out.push_back(r);
    return out;
  }
  // Destroyed ads stay in this list, which lets tests check that front() is gone while back() is
  // the current one.
  std::vector<AdStatus> StatusesOf(AdKind kind) const {
    std::vector<AdStatus> out;
    for (const auto& s : network->Statuses())
      if (s.kind == kind) out.push_back(s);
    return out;
  }
  // How often the line was written: the log keeps a line repeated in a row once, with its count.
  long LogCount(const std::string& line) const { return engine->log.Count(line); }
  Prefs& prefs() { return engine->prefs(); }

  std::unique_ptr<Engine> engine;
  OfflineAdNetwork* network = nullptr;
};

TEST_F(AdsControllerTest, TheAdsSwitchDecidesWhatIsRequestedAtStart) {
  struct Case {
    const char* name;
    // An empty optional leaves the key unwritten, which is different from storing "No".
    std::optional<std::string> statusIsSet, enabled;  // stored before the start
    std::string enabledAfter;
    bool bannerAndInterstitial;
  };
  // AdsStatusIsSet decides whether the stored switch counts. With it missing, even a stored "No"
  // becomes "Yes", as the last case shows; with it present, AdsEnabled is kept as it was.
  const Case cases[] = {
      {"first launch", std::nullopt, std::nullopt, "Yes", true},
      {"switched off for good", "Yes", "No", "No", false},
      {"switched on", "Yes", "Yes", "Yes", true},
      {"a switch never set up is set up again", std::nullopt, "No", "Yes", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine per case also gives fresh preferences; otherwise the "Yes" written by one case
    // would spoil the last, which needs the key to be missing.
    Reset(AdFill::Fill);
    if (c.statusIsSet) prefs().SetString("AdsStatusIsSet", *c.statusIsSet);
    if (c.enabled) prefs().SetString("AdsEnabled", *c.enabled);
    AdsController& ads = Make();
    Steps(1);
    EXPECT_EQ(prefs().GetString("AdsStatusIsSet"), "Yes");
    EXPECT_EQ(prefs().GetString("AdsEnabled"), c.enabledAfter);
    const auto banners = RequestsOf(AdKind::Banner);
    const auto interstitials = RequestsOf(AdKind::Interstitial);
    const auto videos = RequestsOf(AdKind::RewardedVideo);
    EXPECT_EQ(banners.size(), c.bannerAndInterstitial ? 1u : 0u);
    EXPECT_EQ(interstitials.size(), c.bannerAndInterstitial ? 1u : 0u);
    ASSERT_EQ(videos.size(), 1u) << "the rewarded video is requested whatever the switch says";
    EXPECT_TRUE(videos[0].testDevices.empty());
    EXPECT_EQ(videos[0].unitId, ads.androidRewarededId);
    if (c.bannerAndInterstitial) {
      EXPECT_EQ(banners[0].unitId, ads.androidBannerId);
      EXPECT_EQ(banners[0].testDevices, std::vector<std::string>{"SIMULATOR"});
      EXPECT_EQ(interstitials[0].unitId, ads.androidInterstitialId);
      EXPECT_FALSE(ads.bannerView->IsVisible()) << "banner_hide is 0 in the first frame";
    }
    // The first-frame step and the flag step each write the line.
    EXPECT_EQ(LogCount("banner_hide--------0"), 2);
  }
}

TEST_F(AdsControllerTest, TheLogLineIsWrittenEveryFrameWhileTheBannerIsHidden) {
  Make();
  Steps(5);
  // The first frame writes the line twice and the four after it once each: 2 + 4 = 6. Setting the
  // flag to 1 then stops the count there.
  EXPECT_EQ(LogCount("banner_hide--------0"), 6);
  AdsController::banner_hide = 1;
  Steps(5);
  EXPECT_EQ(LogCount("banner_hide--------0"), 6);
}

TEST_F(AdsControllerTest, TestModeRequestsTheNetworksTestUnits) {
  AdsController& ads = Make();
  // Set between Make and the first step, because the units are chosen when the requests go out in
  // that step.
  ads.testMode = true;
  Steps(1);
  EXPECT_EQ(RequestsOf(AdKind::Banner).at(0).unitId, network->TestUnitId(AdKind::Banner));
  EXPECT_EQ(RequestsOf(AdKind::Interstitial).at(0).unitId, network->TestUnitId(AdKind::Interstitial));
  EXPECT_EQ(RequestsOf(AdKind::RewardedVideo).at(0).unitId, network->TestUnitId(AdKind::RewardedVideo));
}

TEST_F(AdsControllerTest, TheBannerFollowsTheFlagFromTheNextFrame) {
  AdsController& ads = Make();
  Steps(11);  // loaded
  EXPECT_TRUE(network->DrawnBanners().empty());
  AdsController::banner_hide = 1;
  EXPECT_TRUE(network->DrawnBanners().empty()) << "not at once";
  Steps(1);
  EXPECT_EQ(network->DrawnBanners().size(), 1u);
  // HideBanner acts at once but leaves banner_hide at 1, so the next frame's flag step shows the
  // banner again.
  ads.HideBanner();
  EXPECT_TRUE(network->DrawnBanners().empty());
  Steps(1);
  EXPECT_EQ(network->DrawnBanners().size(), 1u) << "the flag is imposed again every frame";
  AdsController::banner_hide = 0;
  Steps(1);
  EXPECT_TRUE(network->DrawnBanners().empty());
}

TEST_F(AdsControllerTest, AnInterstitialWantedWhileLoadingIsShownOnceWhenItLoads) {
  Make();
  Steps(1);  // the first-frame step clears the flag
  AdsController::adcounter = 1;
  Steps(9);  // times 0.1 to 0.9: still loading
  EXPECT_EQ(AdsController::adcounter, 1);
  EXPECT_FALSE(network->FullScreenAd());
  Steps(1);  // time 1.0: loaded at the frame's start, shown by the flag step
  EXPECT_EQ(AdsController::adcounter, 0);
  ASSERT_TRUE(network->FullScreenAd());
  EXPECT_EQ(network->FullScreenAd()->kind, AdKind::Interstitial);
  AdsController::adcounter = 1;
  AdsController::adcounter = 1;  // asked twice: still one
  // The wish set just above is still pending while the old interstitial closes, and has to outlast
  // the loading of its replacement.
  network->CloseFullScreen();
  Steps(1);
  const auto shown = StatusesOf(AdKind::Interstitial);
  // Asserted, not expected, because the lines below index both entries.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].timesShown, 1);
  EXPECT_TRUE(shown[0].destroyed) << "the closed interstitial is destroyed";
  EXPECT_TRUE(shown[1].loading) << "and a fresh one requested at once";
  // frameCount has already moved on when Step returns, so the frame just run is frameCount - 1.
  EXPECT_EQ(RequestsOf(AdKind::Interstitial).back().frame, engine->time.frameCount - 1);
  // The fresh request needs 1.0 s, which is ten more steps after the frame that made it.
  Steps(10);
  EXPECT_EQ(AdsController::adcounter, 0) << "the second wish is met by the fresh interstitial";
  ASSERT_TRUE(network->FullScreenAd());
  // Comparing ids proves that the new interstitial is on screen and not the destroyed one.
  EXPECT_EQ(network->FullScreenAd()->id, shown[1].id);
}

TEST_F(AdsControllerTest, WithAdsSwitchedOffNoInterstitialIsEverShown) {
  prefs().SetString("AdsStatusIsSet", "Yes");
  prefs().SetString("AdsEnabled", "No");
  AdsController& ads = Make();
  Steps(1);
  AdsController::adcounter = 1;
  // Three seconds, well past the 1 s load delay, so an interstitial requested by mistake would
  // have had time to load and appear. The flag stays at 1 because a wish is cleared by a show, and
  // none happens.
  Steps(30);
  EXPECT_EQ(AdsController::adcounter, 1);
  EXPECT_FALSE(network->FullScreenAd());
  EXPECT_FALSE(ads.IsInterstitialLoaded());
  ads.ShowBanner();
  ads.ChangeBannerPosition(BannerPosition::Bottom);
  EXPECT_EQ(ads.bannerPosition, BannerPosition::Bottom) << "the value is still stored";
  EXPECT_TRUE(RequestsOf(AdKind::Banner).empty());
  // Starts empty so that a callback that did not run can be told from one that reported false.
  std::optional<bool> rewarded;
  ads.ShowRewardBasedVideo([&](bool r) { rewarded = r; });
  network->FinishFullScreen();
  Steps(1);
  EXPECT_EQ(rewarded, true) << "the rewarded video still works";
}

TEST_F(AdsControllerTest, TheRewardedVideosCallbackSaysWhetherItWasWatched) {
  struct Case {
    const char* name;
    bool load;    // a video was loaded before the show
    bool finish;  // watched to the end, else closed early
    std::optional<bool> expected;
  };
  const Case cases[] = {{"watched to the end", true, true, true},
                        {"closed early", true, false, false},
                        {"nothing loaded", false, true, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no fill there is no video to show, so the callback is neither run nor kept for a later
    // one.
    Reset(c.load ? AdFill::Fill : AdFill::None);
    AdsController& ads = Make();
    Steps(11);
    std::optional<bool> got;
    std::size_t videoRequestsAtCallback = 0;
    ads.ShowRewardBasedVideo([&](bool watched) {
      got = watched;
      // Counted inside the callback to fix the order: the request from the start plus the
      // replacement makes 2. A replacement requested after the callback would give 1 here.
      videoRequestsAtCallback = RequestsOf(AdKind::RewardedVideo).size();
    });
    // In the "nothing loaded" case no ad is open, so its finish value has no effect.
    if (network->FullScreenAd()) {
      if (c.finish) network->FinishFullScreen();
      else network->CloseFullScreen();
    }
    Steps(2);
    EXPECT_EQ(got, c.expected);
    if (c.expected) {
      EXPECT_EQ(videoRequestsAtCallback, 2u) << "a new video is requested before the callback";
    }
    // Both must be back to empty after the show, or the result of one video could carry over to
    // the next.
    EXPECT_FALSE(ads.rewardedVideoWatched);
    EXPECT_FALSE(ads.rewardedCallback);
  }
}

TEST_F(AdsControllerTest, EachFailureIsRetriedOnceAfterItsKindsDelay) {
  struct Case {
    AdKind kind;
    double retrySeconds;
  };
  Reset(AdFill::Fail, 1.0);
  Make();
  RunTo(70);
  for (const Case& c : {Case{AdKind::Banner, 6}, Case{AdKind::Interstitial, 10}, Case{AdKind::RewardedVideo, 30}}) {
    SCOPED_TRACE(AdKindName(c.kind));
    // Each load fails 1 s after it was asked for, and the retry follows the failure.
    std::vector<double> times;
    for (const auto& r : RequestsOf(c.kind)) times.push_back(r.time);
    std::vector<double> expected;
    // The period is the 1 s until failure plus the retry delay. Banner: 7 s, requests at 0, 7, ...
    // 63, ten in all. Interstitial: 11 s, 0 to 66, seven. Rewarded video: 31 s, at 0, 31 and 62,
    // three. A doubled retry would raise the count.
    for (double t = 0; t < 70; t += 1.0 + c.retrySeconds) expected.push_back(t);
    ASSERT_EQ(times.size(), expected.size());
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], expected[i], 1e-6) << "request " << i;
  }
  // Each failed banner and interstitial is destroyed before its replacement is made.
  for (AdKind kind : {AdKind::Banner, AdKind::Interstitial}) {
    const auto ads = StatusesOf(kind);
    // Stops before the last entry, which has failed too by second 70 but is kept until its own
    // retry replaces it.
    for (std::size_t i = 0; i + 1 < ads.size(); ++i) {
      EXPECT_TRUE(ads[i].destroyed) << AdKindName(kind) << " " << i;
    }
    EXPECT_FALSE(ads.back().destroyed);
  }
}

TEST_F(AdsControllerTest, DisableAdsRemovesBothAdsForGoodAndStopsTheirRetries) {
  Reset(AdFill::Fail, 1.0);
  AdsController& ads = Make();
  // The failures come at 1 s, so the retries are due at 7 s for the banner and 11 s for the
  // interstitial. Disabling at 3 s falls before both.
  RunTo(3);  // both failed; their retries wait
  ads.DisableAds();
  EXPECT_EQ(prefs().GetString("AdsEnabled"), "No");
  EXPECT_FALSE(ads.bannerView);
  EXPECT_FALSE(ads.interstitial);
  for (const auto& s : network->Statuses()) {
    if (s.kind != AdKind::RewardedVideo) {
      EXPECT_TRUE(s.destroyed);
    }
  }
  // Runs past both due times. The video's retry at 31 s falls inside the span and its next at 62 s
  // does not, hence 2 requests below.
  RunTo(40);
  EXPECT_EQ(RequestsOf(AdKind::Banner).size(), 1u);
  EXPECT_EQ(RequestsOf(AdKind::Interstitial).size(), 1u);
  EXPECT_EQ(RequestsOf(AdKind::RewardedVideo).size(), 2u) << "the video goes on retrying";
  EXPECT_FALSE(ads.bannerView);
}

TEST_F(AdsControllerTest, ChangingTheBannersSizeOrPlaceRemakesItThere) {
  struct Case {
    const char* name;
    std::optional<BannerPosition> position;
    std::optional<BannerSize> size;
    AdRect expected;  // on 1280 x 720
  };
  // The default banner spans the width at the top. At the bottom its y is 720 - 50 = 670; a
  // leaderboard is centred at (1280 - 728) / 2 = 276; the top left one starts at 0, 0.
  const Case cases[] = {{"bottom", BannerPosition::Bottom, std::nullopt, {0, 670, 1280, 50}},
                        {"leaderboard", std::nullopt, BannerSize::Leaderboard, {276, 0, 728, 90}},
                        {"banner at the top left", BannerPosition::TopLeft, BannerSize::Banner, {0, 0, 320, 50}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(AdFill::Fill);
    AdsController& ads = Make();
    Steps(11);
    AdsController::banner_hide = 1;
    if (c.position) ads.ChangeBannerPosition(*c.position);
    if (c.size) ads.ChangeBannerSize(*c.size);
    // The remade banner has to load afresh, so it gets the same eleven steps as the first.
    Steps(11);
    const auto banners = StatusesOf(AdKind::Banner);
    EXPECT_TRUE(banners.front().destroyed);
    const auto drawn = network->DrawnBanners();
    // Exactly one banner may be drawn: the old one must not remain under its replacement.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].id, banners.back().id);
    EXPECT_EQ(drawn[0].rect.x, c.expected.x);
    EXPECT_EQ(drawn[0].rect.y, c.expected.y);
    EXPECT_EQ(drawn[0].rect.width, c.expected.width);
    EXPECT_EQ(drawn[0].rect.height, c.expected.height);
  }
}

TEST_F(AdsControllerTest, TheBannersHeightFollowsTheScreensHeight) {
  struct Case {
    int screenHeight;
    int expected;
  };
  AdsController& ads = Make();
  // The values sit on both sides of the two limits: up to 400 gives 32, 401 to 720 gives 50, and
  // above that 90. The width is simply the screen's.
  for (const Case& c : {Case{400, 32}, Case{401, 50}, Case{720, 50}, Case{721, 90}}) {
    SCOPED_TRACE(c.screenHeight);
    engine->screen = {1000, c.screenHeight};
    EXPECT_EQ(ads.GetBannerHeight(), c.expected);
    EXPECT_EQ(ads.GetBannerWidth(), 1000);
  }
}

TEST_F(AdsControllerTest, ASecondControllerClearsTheFlagsAndRemovesItself) {
  AdsController& first = Make("First");
  Steps(1);
  AdsController::banner_hide = 1;
  AdsController::adcounter = 1;
  // The flags are checked before the next step, so they must be cleared while the second
  // controller is being made, not in its first frame.
  Make("Second");
  EXPECT_EQ(AdsController::banner_hide, 0);
  EXPECT_EQ(AdsController::adcounter, 0);
  Steps(1);
  EXPECT_EQ(engine->FindObjectsOfType<AdsController>().size(), 1u);
  EXPECT_EQ(AdsController::instance.Get(), &first);
  EXPECT_EQ(RequestsOf(AdKind::Banner).size(), 1u) << "the copy requested nothing";
}

TEST_F(AdsControllerTest, TheControllerSurvivesSceneLoadsAndACopyInAReloadedSceneGoes) {
  testing::TempDir dir;
  const std::string scene = dir.Path("with_ads.json");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is loaded. The scene holds its own controller, so loading it again brings in a copy.
  std::ofstream(scene) << R"({ "objects": [ { "name": "Ads", "components": [ { "type": "AdsController" } ] },
                                             { "name": "Ground" } ] })";
  SceneManager& scenes = SceneManager::Of(*engine);
  scenes.LoadSceneFileNow(scene);
  Steps(1);
  AdsController* kept = AdsController::instance.Get();
  ASSERT_NE(kept, nullptr);
  for (int reload = 0; reload < 2; ++reload) {
    scenes.LoadSceneFileNow(scene);
    Steps(1);
  }
  const auto all = engine->FindObjectsOfType<AdsController>();
  ASSERT_EQ(all.size(), 1u);
  // Comparing with the pointer from the first load shows that the original survived and the copies
  // went, not the other way round.
  EXPECT_EQ(all[0], kept);
  EXPECT_EQ(AdsController::instance.Get(), kept);
  // One request over three loads: the copies asked for nothing and the kept controller did not
  // start again.
  EXPECT_EQ(RequestsOf(AdKind::Banner).size(), 1u);
}

}  // namespace
}  // namespace tarmac
