// What the ads cost a frame: the ad controller's flag step with the offline network's delivery
// point, while the banner is shown and while it is hidden (which writes the log line every
// frame), and a held frame under a full-screen ad.
#include <benchmark/benchmark.h>

#include "ads/ads_controller.h"
#include "platform/ads/offline_ad_network.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace tarmac {
namespace {

constexpr double kDt = 1.0 / 60;

void BM_AdsFrame(benchmark::State& state, int bannerHide, bool interstitialUp) {
  Engine engine;
  OfflineAdNetwork& network = OfflineAdNetwork::Install(engine, {});
  engine.CreateGameObject("Ads")->AddComponent<AdsController>();
  for (int i = 0; i < 70; ++i) engine.Step(kDt);  // everything has loaded
  AdsController::banner_hide = bannerHide;
  if (interstitialUp) AdsController::adcounter = 1;
  engine.Step(kDt);
  if (interstitialUp != network.FullScreenAd().has_value()) {
    state.SkipWithError("the interstitial is not where the case wants it");
    return;
  }
  for (auto _ : state) {
    engine.Step(kDt);
    engine.log.Clear();  // the hidden banner's line would pile up over millions of frames
  }
}
BENCHMARK_CAPTURE(BM_AdsFrame, bannerShown, 1, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AdsFrame, bannerHidden, 0, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AdsFrame, heldByInterstitial, 0, true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarmac
