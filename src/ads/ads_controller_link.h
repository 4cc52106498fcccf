#pragma once
// AdsControllerLink: lets a scene's buttons reach the one ad controller, which lives among the
// objects kept across loads and so cannot be named by a scene file. Its handlers act on
// AdsController::instance and do nothing while there is none.
//
//   DisableAds           the settings entry that switches ads off for good;
//   Show_Rewarded_Video  the "x2" offer: plays the rewarded video and, when it grants its
//                        reward, calls the onRewarded bindings (a second coin batch); closed
//                        early, nothing. rewardButton, when set, can be pressed only while a
//                        video is ready, and goes away once it has paid out.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_binding.h"

namespace tarmac {

class AdsControllerLink : public Behaviour {
 public:
  std::vector<UiBinding> onRewarded;
  Ref<Button> rewardButton;
  bool rewardPaid = false;

  void Update() override;

  void DisableAds();
  void Show_Rewarded_Video();

  static void Describe(TypeInfo<AdsControllerLink>& t);
};

}  // namespace tarmac
