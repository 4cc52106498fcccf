// The link that scene buttons use to reach the kept ad controller: the "x2" offer pays out only
// when the rewarded video grants its reward, once, and the settings entry switches ads off.
#include <gtest/gtest.h>

#include "ads/ads_controller.h"
#include "ads/ads_controller_link.h"
#include "platform/ads/offline_ad_network.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/store/prefs.h"

namespace tarmac {
namespace {

constexpr double kDt = 0.1;

// Stands for the coin effect: counts the batches it is asked for.
class BatchCounter : public Behaviour {
 public:
  int batches = 0;
  void Launch() { ++batches; }
  static void Describe(TypeInfo<BatchCounter>& t) { t.Handler("Launch", &BatchCounter::Launch); }
};

class AdsControllerLinkTest : public ::testing::Test {
 protected:
  // A fresh engine with the offer, its coin counter and, if asked, the controller.
  void Build(bool withController) {
    engine = std::make_unique<Engine>();
    OfflineAdSettings s;
    s.rewardedVideoSeconds = 1;
    network = &OfflineAdNetwork::Install(*engine, s);
    if (withController) engine->CreateGameObject("Ads")->AddComponent<AdsController>();
    GameObject* coins = engine->CreateGameObject("Coins");
    counter = coins->AddComponent<BatchCounter>();
    GameObject* offer = engine->CreateGameObject("Offer");
    button = offer->AddComponent<Button>();
    link = offer->AddComponent<AdsControllerLink>();
    link->rewardButton = button;
    link->onRewarded.push_back({coins, "BatchCounter.Launch", {}});
    for (int i = 0; i < 11; ++i) engine->Step(kDt);  // the video has loaded
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine->Step(kDt);
  }

  std::unique_ptr<Engine> engine;
  OfflineAdNetwork* network = nullptr;
  BatchCounter* counter = nullptr;
  Button* button = nullptr;
  AdsControllerLink* link = nullptr;
};

TEST_F(AdsControllerLinkTest, TheOfferPaysOutOnlyWhenTheVideoGrantsItsReward) {
  struct Case {
    const char* name;
    bool watch;  // to the end, else closed early
    int batches;
  };
  for (const Case& c : {Case{"watched", true, 1}, Case{"closed early", false, 0}}) {
    SCOPED_TRACE(c.name);
    Build(true);
    EXPECT_TRUE(button->interactable) << "a video is ready";
    link->Show_Rewarded_Video();
    ASSERT_TRUE(network->FullScreenAd());
    if (c.watch) network->FinishFullScreen();
    else network->CloseFullScreen();
    Steps(1);
    EXPECT_EQ(counter->batches, c.batches);
    EXPECT_EQ(button->gameObject().activeSelf(), !c.watch) << "the paid offer goes away";
  }
}

TEST_F(AdsControllerLinkTest, ThePaidOfferCannotPayTwice) {
  Build(true);
  link->Show_Rewarded_Video();
  network->FinishFullScreen();
  Steps(12);  // a fresh video has loaded meanwhile
  link->Show_Rewarded_Video();
  EXPECT_FALSE(network->FullScreenAd());
  EXPECT_EQ(counter->batches, 1);
}

TEST_F(AdsControllerLinkTest, WithoutAControllerNothingHappensAndNothingFails) {
  Build(false);
  EXPECT_FALSE(button->interactable);
  link->Show_Rewarded_Video();
  link->DisableAds();
  Steps(2);
  EXPECT_FALSE(network->FullScreenAd());
  EXPECT_EQ(counter->batches, 0);
  EXPECT_EQ(engine->prefs().GetString("AdsEnabled"), "");
}

TEST_F(AdsControllerLinkTest, TheSettingsEntrySwitchesAdsOff) {
  Build(true);
  link->DisableAds();
  EXPECT_EQ(engine->prefs().GetString("AdsEnabled"), "No");
  EXPECT_FALSE(AdsController::instance->bannerView);
  EXPECT_FALSE(AdsController::instance->interstitial);
}

}  // namespace
}  // namespace tarmac
