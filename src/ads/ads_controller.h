#pragma once
// AdsController: shows banner, interstitial and rewarded ads. The rest of the game never calls
// it; it steers it through two static flags that the controller reads every frame:
//   banner_hide  1 = the banner is to be visible, 0 = hidden (note the sense);
//   adcounter    1 = one interstitial is wanted; the controller writes 0 once it has shown one.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class AdsController : public Behaviour {
 public:
  static int banner_hide;
  static int adcounter;
  // The one controller that survives scene loads.
  static Ref<AdsController> instance;

  static void Describe(TypeInfo<AdsController>& t);
};

}  // namespace tarmac
