/*
 * Keeps one banner, one interstitial and one rewarded video requested from the ad network and
 * shows them on demand. Start reads the stored ads switch and makes the first requests, and Update
 * then turns the static flags into Show and Hide calls each frame. The network answers through
 * handlers attached with Bind: a failed load starts a routine that waits and requests again, and a
 * closed interstitial or video is followed by a new request. The switch in the progress store
 * governs banner and interstitial requests at start and on retry, while rewarded videos are
 * requested whatever it says.
 */
#include "ads/ads_controller.h"

#include "platform/core/engine.h"
#include "platform/store/prefs.h"

namespace tarmac {

namespace {
// The two keys of the ads switch in the progress store.
constexpr const char* kAdsEnabledKey = "AdsEnabled";
constexpr const char* kAdsStatusIsSetKey = "AdsStatusIsSet";
// Banner and interstitial requests name this test device, as the phone builds always did.
constexpr const char* kTestDevice = "SIMULATOR";
// Waits between a failed load and the next request. Each retry attaches or keeps the same failure
// handler, so a banner that keeps failing is asked for again about every 6 seconds, with no limit
// on the number of tries.
constexpr float kBannerRetrySeconds = 6;
constexpr float kInterstitialRetrySeconds = 10;
constexpr float kRewardedRetrySeconds = 30;
}  // namespace

int AdsController::banner_hide = 0;
int AdsController::adcounter = 0;
Ref<AdsController> AdsController::instance;

// The numbers must match the enumerators in the header: ChangeBannerPositionTo accepts a number
// only if it has a name here, then casts it straight to the enumeration.
EnumDescription DescribeEnum(BannerPosition*) {
  return {{{"Top", 0}, {"Bottom", 1}, {"TopLeft", 2}, {"TopRight", 3}, {"BottomLeft", 4}, {"BottomRight", 5},
           {"Center", 6}}};
}

EnumDescription DescribeEnum(BannerSize*) {
  return {{{"Banner", 0}, {"MediumRectangle", 1}, {"IABBanner", 2}, {"Leaderboard", 3}, {"SmartBanner", 4}}};
}

// Scenes and scripts reach members by these names. Three handlers point to private adapters
// instead of the public method of the same name, because a caller from data can pass a number but
// neither an enumeration nor a C++ callback.
void AdsController::Describe(TypeInfo<AdsController>& t) {
  t.Static("banner_hide", &AdsController::banner_hide)
      .Static("adcounter", &AdsController::adcounter)
      .Static("instance", &AdsController::instance)
      .RuntimeField("bannerView", &AdsController::bannerView, kByText)
      .RuntimeField("interstitial", &AdsController::interstitial, kByText)
      .RuntimeField("rewardBasedVideo", &AdsController::rewardBasedVideo, kByText)
      .Field("testMode", &AdsController::testMode)
      .Field("androidBannerId", &AdsController::androidBannerId)
      .Field("iphoneBannerId", &AdsController::iphoneBannerId)
      .Field("androidInterstitialId", &AdsController::androidInterstitialId)
      .Field("iphoneInterstitialId", &AdsController::iphoneInterstitialId)
      .Field("androidRewarededId", &AdsController::androidRewarededId)
      .Field("iphoneRewardedId", &AdsController::iphoneRewardedId)
      .Field("bannerPosition", &AdsController::bannerPosition)
      .Field("bannerSize", &AdsController::bannerSize)
      .RuntimeField("rewardBasedEventHandlersSet", &AdsController::rewardBasedEventHandlersSet)
      .RuntimeField("rewardedVideoWatched", &AdsController::rewardedVideoWatched)
      .Handler("ShowBanner", &AdsController::ShowBanner)
      .Handler("HideBanner", &AdsController::HideBanner)
      .Handler("ChangeBannerPosition", &AdsController::ChangeBannerPositionTo)
      .Handler("ChangeBannerSize", &AdsController::ChangeBannerSizeTo)
      .Handler("GetBannerWidth", &AdsController::GetBannerWidth)
      .Handler("GetBannerHeight", &AdsController::GetBannerHeight)
      .Handler("ShowInterstitial", &AdsController::ShowInterstitial)
      .Handler("IsInterstitialLoaded", &AdsController::IsInterstitialLoaded)
      .Handler("ShowRewardBasedVideo", &AdsController::ShowRewardBasedVideoWithoutCallback)
      .Handler("IsRewardedBasedVideoLoaded", &AdsController::IsRewardedBasedVideoLoaded)
      .Handler("DisableAds", &AdsController::DisableAds)
      .Handler("RequestBanner", &AdsController::RequestBanner)
      .Handler("RequestInterstitial", &AdsController::RequestInterstitial)
      .Handler("RequestRewardBasedVideo", &AdsController::RequestRewardBasedVideo)
      .Handler("ReRequestBanner", &AdsController::ReRequestBanner)
      .Handler("ReRequestInterstitial", &AdsController::ReRequestInterstitial)
      .Handler("ReRequestRewardedVideo", &AdsController::ReRequestRewardedVideo);
}
TARMAC_REGISTER(AdsController)

template <class Args>
typename AdEvent<Args>::Handler AdsController::Bind(void (AdsController::*handler)(Ad&, const Args&),
                                                    const char* name) {
  // The lambda holds a Ref and looks the controller up on every call, since an ad object is shared
  // and may outlive it; an event that arrives afterwards is dropped. The name is kept as a bare
  // pointer, so pass a string literal.
  return [self = Ref<AdsController>(this), handler, name](Ad& sender, const Args& args) {
    AdsController* c = self.Get();
    if (!c) return;
    c->engine().Guard(*c, name, [&] { (c->*handler)(sender, args); });
  };
}

// Only the exact text Yes counts as on; any other stored value means off.
bool AdsController::AdsEnabled() const { return engine().prefs().GetString(kAdsEnabledKey) == "Yes"; }

void AdsController::Awake() {
  // The flags are reset before the instance check, so a copy brought by a reloaded scene also
  // clears them: a banner shown before the reload is hidden until banner_hide is set to 1 again.
  banner_hide = 0;
  adcounter = 0;
  if (!instance) {
    engine().DontDestroyOnLoad(&gameObject());
    instance = this;
  } else if (!IsTheInstance()) {
    engine().Destroy(&gameObject());
  }
}

void AdsController::Start() {
  if (!IsTheInstance()) return;  // a copy on its way out
  // Clears the flags a second time, so a request made between Awake and Start is lost.
  adcounter = 0;
  banner_hide = 0;
  Prefs& prefs = engine().prefs();
  // Runs once per progress store. Later starts find the marker set and leave the switch alone,
  // which is what lets the No written by DisableAds last across runs.
  if (prefs.GetString(kAdsStatusIsSetKey) != "Yes") {
    prefs.SetString(kAdsStatusIsSetKey, "Yes");
    prefs.SetString(kAdsEnabledKey, "Yes");
  }
  // Must come before the requests below, which read the unit ids from these fields. The ids set by
  // the scene are overwritten for the life of this controller.
  if (testMode) {
    AdNetwork& network = AdNetwork::Of(engine());
    androidBannerId = network.TestUnitId(AdKind::Banner);
    androidInterstitialId = network.TestUnitId(AdKind::Interstitial);
    androidRewarededId = network.TestUnitId(AdKind::RewardedVideo);
  }
  if (AdsEnabled()) {
    RequestBanner();
    RequestInterstitial();
  }
  // Outside the switch test on purpose of the flow: rewarded videos stay available with ads off.
  RequestRewardBasedVideo();
  engine().log.Info("banner_hide--------" + std::to_string(banner_hide));
}

void AdsController::Update() {
  if (!IsTheInstance()) return;
  // A paused game has its pause menu up: the interstitial waits for the game to go on, so the
  // two never stand over each other.
  if (adcounter == 1 && engine().time.timeScale != 0 && IsInterstitialLoaded()) {
    // Cleared only when an ad is really shown. If none is loaded, the flag stays 1 and is tried
    // again each frame, so the ad appears as soon as it is ready. The test is for exactly 1, so a
    // count of 2 shows nothing.
    adcounter = 0;
    interstitial->Show();
  }
  // The flag is applied every frame and therefore overrides direct calls: after ShowBanner with
  // banner_hide at 0, the next Update hides the banner again. Values other than 0 and 1 leave it
  // as it is.
  if (banner_hide == 0) {
    engine().log.Info("banner_hide--------" + std::to_string(banner_hide));
    HideBanner();
  }
  if (banner_hide == 1) ShowBanner();
}

void AdsController::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void AdsController::HideBanner() {
  if (bannerView) bannerView->Hide();
}

// The position is stored even when there is no live banner, and the next RequestBanner uses it. A
// live banner is destroyed and requested anew, as its placement is given only at creation.
void AdsController::ChangeBannerPosition(BannerPosition position) {
  bannerPosition = position;
  if (bannerView && !bannerView->IsDestroyed()) {
    bannerView->Destroy();
    RequestBanner();
  }
}

void AdsController::ChangeBannerSize(BannerSize size) {
  bannerSize = size;
  if (bannerView && !bannerView->IsDestroyed()) {
    bannerView->Destroy();
    RequestBanner();
  }
}

// The null pointer only selects the DescribeEnum overload and is never read. Checking before the
// cast keeps unnamed values out: 6 becomes Center, 7 throws and the current banner stays
// untouched.
void AdsController::ChangeBannerPositionTo(int position) {
  if (!DescribeEnum(static_cast<BannerPosition*>(nullptr)).NameOf(position))
    throw ArgumentOutOfRangeError("ChangeBannerPosition: no banner position " + std::to_string(position) + " (0 to 6)");
  ChangeBannerPosition(static_cast<BannerPosition>(position));
}

void AdsController::ChangeBannerSizeTo(int size) {
  if (!DescribeEnum(static_cast<BannerSize*>(nullptr)).NameOf(size))
    throw ArgumentOutOfRangeError("ChangeBannerSize: no banner size " + std::to_string(size) + " (0 to 4)");
  ChangeBannerSize(static_cast<BannerSize>(size));
}

int AdsController::GetBannerWidth() { return engine().screen.width; }

int AdsController::GetBannerHeight() { return SmartBannerHeight(engine().screen.height); }

// Shows at once, without waiting for a paused game and without clearing adcounter, unlike the flag
// path in Update.
void AdsController::ShowInterstitial() {
  if (AdsEnabled() && IsInterstitialLoaded()) interstitial->Show();
}

bool AdsController::IsInterstitialLoaded() { return interstitial && interstitial->IsLoaded(); }

void AdsController::ShowRewardBasedVideo(std::function<void(bool)> callback) {
  // Returns before storing the callback, so a call with nothing loaded leaves an earlier pending
  // callback in place.
  if (!IsRewardedBasedVideoLoaded()) return;
  rewardedCallback = std::move(callback);
  rewardBasedVideo->Show();
}

void AdsController::ShowRewardBasedVideoWithoutCallback() { ShowRewardBasedVideo(nullptr); }

bool AdsController::IsRewardedBasedVideoLoaded() { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void AdsController::DisableAds() {
  // The switch is written first, so retries already waiting read No and stop. Clearing the
  // pointers then turns ShowBanner, HideBanner and the interstitial checks into no-ops. The
  // rewarded video is left alone.
  engine().prefs().SetString(kAdsEnabledKey, "No");
  if (bannerView) bannerView->Destroy();
  if (interstitial) interstitial->Destroy();
  bannerView = nullptr;
  interstitial = nullptr;
}

BannerDimensions AdsController::GetAdSize(BannerSize size) const {
  switch (size) {
    case BannerSize::Banner: return {false, 320, 50};
    case BannerSize::MediumRectangle: return {false, 300, 250};
    case BannerSize::IABBanner: return {false, 468, 60};
    case BannerSize::Leaderboard: return {false, 728, 90};
    // Leaves the switch for the shared return, which also serves a value outside the enumeration.
    case BannerSize::SmartBanner: break;
  }
  return BannerDimensions::Smart();
}

BannerPlacement AdsController::GetAdPosition(BannerPosition position) const {
  // Converts by number, so both enumerations must keep the same numbering.
  return static_cast<BannerPlacement>(static_cast<int>(position));
}

void AdsController::RequestBanner() {
  AdNetwork& network = AdNetwork::Of(engine());
  // Size, position and unit id are read at this moment. Assigning only drops this controller's
  // share of the old banner, which is why the callers that replace one destroy it first.
  bannerView = network.NewBanner(androidBannerId, GetAdSize(bannerSize), GetAdPosition(bannerPosition));
  bannerView->Load(AdRequest{{kTestDevice}});
  bannerView->Show();
  bannerView->OnFailedToLoad.Add(Bind(&AdsController::HandleOnBannerAdFailedToLoad, "HandleOnBannerAdFailedToLoad"));
}

void AdsController::RequestInterstitial() {
  AdNetwork& network = AdNetwork::Of(engine());
  // Each request creates a new ad object, so its handlers have to be attached every time.
  interstitial = network.NewInterstitial(androidInterstitialId);
  interstitial->Load(AdRequest{{kTestDevice}});
  interstitial->OnFailedToLoad.Add(
      Bind(&AdsController::HandleOnInterstitialAdFailedToLoad, "HandleOnInterstitialAdFailedToLoad"));
  interstitial->OnLoaded.Add(Bind(&AdsController::HandleOnInterstitialAdLoaded, "HandleOnInterstitialAdLoaded"));
  interstitial->OnClosed.Add(Bind(&AdsController::HandleOnInterstitialAdClosed, "HandleOnInterstitialAdClosed"));
}

void AdsController::RequestRewardBasedVideo() {
  const std::string unit = androidRewarededId;
  rewardBasedVideo = AdNetwork::Of(engine()).RewardedVideo();
  rewardBasedVideo->Load(AdRequest{}, unit);
  // The video object is treated as one the network keeps and hands back, so handlers are attached
  // only once. Without this flag each reload would add another set, and one close would trigger
  // several requests.
  if (!rewardBasedEventHandlersSet) {
    rewardBasedVideo->OnFailedToLoad.Add(
        Bind(&AdsController::HandleOnRewardBasedVideoFailedToLoad, "HandleOnRewardBasedVideoFailedToLoad"));
    rewardBasedVideo->OnLoaded.Add(Bind(&AdsController::HandleOnRewardBasedVideoLoaded, "HandleOnRewardBasedVideoLoaded"));
    rewardBasedVideo->OnClosed.Add(Bind(&AdsController::HandleOnRewardBasedVideoClosed, "HandleOnRewardBasedVideoClosed"));
    rewardBasedVideo->OnRewarded.Add(
        Bind(&AdsController::HandleOnRewardBasedVideoRewarded, "HandleOnRewardBasedVideoRewarded"));
    rewardBasedEventHandlersSet = true;
  }
}

void AdsController::HandleOnBannerAdFailedToLoad(Ad&, const AdFailure&) { StartRoutine(ReRequestBanner()); }

void AdsController::HandleOnInterstitialAdFailedToLoad(Ad&, const AdFailure&) { StartRoutine(ReRequestInterstitial()); }

void AdsController::HandleOnInterstitialAdLoaded(Ad&, const AdEventArgs&) {
  if (OnInterstitialAdLoaded.HasSubscribers()) OnInterstitialAdLoaded.Raise();
}

// An interstitial is used up once closed; the replacement is requested now so that it can be ready
// when adcounter next asks for one.
void AdsController::HandleOnInterstitialAdClosed(Ad&, const AdEventArgs&) {
  if (interstitial) interstitial->Destroy();
  RequestInterstitial();
}

void AdsController::HandleOnRewardBasedVideoFailedToLoad(Ad&, const AdFailure&) {
  StartRoutine(ReRequestRewardedVideo());
}

void AdsController::HandleOnRewardBasedVideoLoaded(Ad&, const AdEventArgs&) {
  if (OnRewardBasedVideoAdLoaded.HasSubscribers()) OnRewardBasedVideoAdLoaded.Raise();
}

void AdsController::HandleOnRewardBasedVideoClosed(Ad&, const AdEventArgs&) {
  RequestRewardBasedVideo();
  if (rewardedCallback) {
    // Taken out first: the callback may ask for another video and set a new one.
    auto callback = std::move(rewardedCallback);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; otherwise
    // the next close might call it again.
    rewardedCallback = nullptr;
    callback(rewardedVideoWatched);
  }
  // Reset only after the callback has received it, so the next video starts as unwatched. A video
  // closed before its reward event reports false.
  rewardedVideoWatched = false;
}

// Only records the reward; the callback hears of it when the video closes, which relies on this
// event coming first.
void AdsController::HandleOnRewardBasedVideoRewarded(Ad&, const AdReward&) { rewardedVideoWatched = true; }

// After DisableAds a retry that was already waiting would bring the switched-off ad back, so the
// banner and interstitial retries give up once ads are off.
Routine AdsController::ReRequestBanner() {
  co_await WaitForSeconds(kBannerRetrySeconds);
  if (!AdsEnabled()) co_return;
  if (bannerView) bannerView->Destroy();
  RequestBanner();
}

Routine AdsController::ReRequestInterstitial() {
  co_await WaitForSeconds(kInterstitialRetrySeconds);
  if (!AdsEnabled()) co_return;
  if (interstitial) interstitial->Destroy();
  RequestInterstitial();
}

// Has no switch test, unlike the other two retries, because DisableAds does not cover rewarded
// videos.
Routine AdsController::ReRequestRewardedVideo() {
  co_await WaitForSeconds(kRewardedRetrySeconds);
  RequestRewardBasedVideo();
}

}  // namespace tarmac
