#pragma once
// The game's own build list, loaded into an engine with a fresh in-memory progress store.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/ads_controller.h"
#include "platform/ads/offline_ad_network.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/slider.h"

namespace tarmac::testing {

class FlowTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.02;

  FlowTest() { Reset(); }
  // A fresh engine: nothing pending from an earlier case.
  void Reset() {
    engine_ = std::make_unique<Engine>();
    // The levels bring the ad controller; an interstitial would hold the game mid-move, so
    // these screens run with a network that never fills.
    OfflineAdSettings noAds;
    noAds.fill = AdFill::None;
    OfflineAdNetwork::Install(*engine_, noAds);
    scenes().LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
    AdsController::banner_hide = 1;
    AdsController::adcounter = 0;
  }
  SceneManager& scenes() { return SceneManager::Of(engine()); }
  Engine& engine() { return *engine_; }
  GameObject& Object(const std::string& path) {
    for (GameObject* g : engine().AllObjects())
      if (g->Path() == path) return *g;
    throw std::runtime_error("no object " + path);
  }
  template <class T>
  T& Get(const std::string& path) {
    T* t = Object(path).GetComponent<T>();
    if (!t) throw std::runtime_error(path + " has no such component");
    return *t;
  }
  // Steps until `done` holds; returns the game time of the frame in which it came true (the
  // time of the coming frame when it holds already, -1 when it never did).
  template <class F>
  double StepUntil(F&& done, int limit = 400) {
    for (int i = 0; i < limit && !done(); ++i) {
      const double frameTime = engine().time.time;
      engine().Step(kDt);
      if (done()) return frameTime;
    }
    return done() ? engine().time.time : -1;
  }

  std::unique_ptr<Engine> engine_;
};

}  // namespace tarmac::testing
