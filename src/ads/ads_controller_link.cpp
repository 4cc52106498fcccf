/*
 * Connects scene buttons to the ad controller, looking AdsController::instance up afresh on each
 * frame and each press, so no pointer to it is kept between calls.
 */
#include "ads/ads_controller_link.h"

#include "ads/ads_controller.h"
#include "platform/core/game_object.h"

namespace tarmac {

void AdsControllerLink::Describe(TypeInfo<AdsControllerLink>& t) {
  t.Field("onRewarded", &AdsControllerLink::onRewarded)
      .Field("rewardButton", &AdsControllerLink::rewardButton)
      .RuntimeField("rewardPaid", &AdsControllerLink::rewardPaid)
      .Handler("DisableAds", &AdsControllerLink::DisableAds)
      .Handler("Show_Rewarded_Video", &AdsControllerLink::Show_Rewarded_Video);
}
TARMAC_REGISTER(AdsControllerLink)

void AdsControllerLink::Update() {
  Button* button = rewardButton.Get();
  if (!button) return;
  AdsController* ads = AdsController::instance.Get();
  button->interactable = !rewardPaid && ads && ads->IsRewardedBasedVideoLoaded();
}

void AdsControllerLink::DisableAds() {
  if (AdsController* ads = AdsController::instance.Get()) ads->DisableAds();
}

void AdsControllerLink::Show_Rewarded_Video() {
  AdsController* ads = AdsController::instance.Get();
  if (!ads || rewardPaid) return;
  // The video closes some time after this call, when the scene may have gone, so the callback
  // holds a Ref and checks it instead of using a bare this.
  ads->ShowRewardBasedVideo([self = Ref<AdsControllerLink>(this)](bool rewarded) {
    AdsControllerLink* link = self.Get();
    if (!link || !rewarded) return;
    // Set before the bindings run, so a binding that asks for the video again is turned away by
    // the rewardPaid check.
    link->rewardPaid = true;
    if (Button* b = link->rewardButton.Get()) b->gameObject().SetActive(false);
    InvokeBindings(link->onRewarded, *link, "onRewarded");
  });
}

}  // namespace tarmac
