#pragma once
// AdsController: shows banner, interstitial and rewarded ads. The rest of the game never calls
// it; it steers it through two static flags that the controller reads every frame:
//   banner_hide  1 = the banner is to be visible, 0 = hidden (note the sense);
//   adcounter    1 = one interstitial is wanted; the controller writes 0 once it has shown one
//                (never over a paused game: it waits for the clock to run).
// One controller lives for the whole run: it comes with the home scene, survives every load,
// and a copy that a reloaded scene brings removes itself. It honours the stored ads switch,
// re-requests each kind of ad after a failed load, and can switch ads off for good.
#include <functional>
#include <memory>
#include <string>

#include "ads/action_event.h"
#include "platform/ads/ad_network.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

enum class BannerPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
EnumDescription DescribeEnum(BannerPosition*);
enum class BannerSize { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };
EnumDescription DescribeEnum(BannerSize*);

class AdsController : public Behaviour {
 public:
  using OnInterstitialAdLoadedAction = std::function<void()>;
  using OnRewardBasedVideoAdLoadedAction = std::function<void()>;

  static int banner_hide;
  static int adcounter;
  // The one controller that survives scene loads.
  static Ref<AdsController> instance;

  std::shared_ptr<BannerAd> bannerView;
  std::shared_ptr<InterstitialAd> interstitial;
  std::shared_ptr<RewardedVideoAd> rewardBasedVideo;
  bool testMode = false;
  // Unit ids: deployment settings, filled in by the scene. The iphone ones are not read here.
  std::string androidBannerId = "tarmac-banner";
  std::string iphoneBannerId = "tarmac-banner-ios";
  std::string androidInterstitialId = "tarmac-interstitial";
  std::string iphoneInterstitialId = "tarmac-interstitial-ios";
  std::string androidRewarededId = "tarmac-rewarded";
  std::string iphoneRewardedId = "tarmac-rewarded-ios";
  BannerPosition bannerPosition = BannerPosition::Top;
  BannerSize bannerSize = BannerSize::SmartBanner;
  bool rewardBasedEventHandlersSet = false;
  bool rewardedVideoWatched = false;
  // Set by ShowRewardBasedVideo; called once when the video closes.
  std::function<void(bool)> rewardedCallback;
  ActionEvent OnInterstitialAdLoaded;
  ActionEvent OnRewardBasedVideoAdLoaded;

  void Awake() override;   // the singleton step
  void Start() override;   // the first-frame step
  void Update() override;  // the flag step

  void ShowBanner();
  void HideBanner();
  void ChangeBannerPosition(BannerPosition position);
  void ChangeBannerSize(BannerSize size);
  int GetBannerWidth();
  int GetBannerHeight();
  void ShowInterstitial();
  bool IsInterstitialLoaded();
  // Shows a loaded video and later calls `callback` with whether it granted its reward; with
  // nothing loaded it does nothing and the callback is never called.
  void ShowRewardBasedVideo(std::function<void(bool)> callback);
  bool IsRewardedBasedVideoLoaded();
  void DisableAds();

  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  BannerDimensions GetAdSize(BannerSize size) const;
  BannerPlacement GetAdPosition(BannerPosition position) const;

  void HandleOnBannerAdFailedToLoad(Ad& sender, const AdFailure& args);
  void HandleOnInterstitialAdFailedToLoad(Ad& sender, const AdFailure& args);
  void HandleOnInterstitialAdLoaded(Ad& sender, const AdEventArgs& args);
  void HandleOnInterstitialAdClosed(Ad& sender, const AdEventArgs& args);
  void HandleOnRewardBasedVideoFailedToLoad(Ad& sender, const AdFailure& args);
  void HandleOnRewardBasedVideoLoaded(Ad& sender, const AdEventArgs& args);
  void HandleOnRewardBasedVideoClosed(Ad& sender, const AdEventArgs& args);
  void HandleOnRewardBasedVideoRewarded(Ad& sender, const AdReward& args);

  Routine ReRequestBanner();
  Routine ReRequestInterstitial();
  Routine ReRequestRewardedVideo();

  static void Describe(TypeInfo<AdsController>& t);

 private:
  bool IsTheInstance() const { return instance.Get() == this; }
  bool AdsEnabled() const;
  // Handlers for buttons and scripts, which pass enumerations by their number.
  void ChangeBannerPositionTo(int position);
  void ChangeBannerSizeTo(int size);
  void ShowRewardBasedVideoWithoutCallback();
  // Wraps a member handler so that the network's call reaches this controller only while it
  // exists, with its errors reported like any callback's.
  template <class Args>
  typename AdEvent<Args>::Handler Bind(void (AdsController::*handler)(Ad&, const Args&), const char* name);
};

}  // namespace tarmac
