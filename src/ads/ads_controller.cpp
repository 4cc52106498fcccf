#include "ads/ads_controller.h"

namespace tarmac {

int AdsController::banner_hide = 0;
int AdsController::adcounter = 0;
Ref<AdsController> AdsController::instance;

void AdsController::Describe(TypeInfo<AdsController>& t) {
  t.Static("banner_hide", &AdsController::banner_hide)
      .Static("adcounter", &AdsController::adcounter)
      .Static("instance", &AdsController::instance);
}
TARMAC_REGISTER(AdsController)

}  // namespace tarmac
