/*
 * Gathers a snapshot of the running game into one JSON text and hands it to the browser page about
 * once a second. An engine system counts presented frames and, when a state is due, calls
 * PageStateJson, which reads scene, race clock, coins, buttons and ad straight from the engine and
 * keeps nothing between calls. The frame count and the time of the last state live in the
 * publisher, which resets both after each state.
 */
#include "app/page_state.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "flow/progress_keys.h"
#include "platform/ads/offline_ad_network.h"
#include "flow/race_timer.h"
#include "platform/core/game_object.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/web/browser.h"

namespace tarmac::app {

namespace {

// Hundredths are enough for a test and keep the text short.
double Rounded(double v) { return std::round(v * 100) / 100; }

class PageStatePublisher : public EngineSystem {
 public:
  explicit PageStatePublisher(Engine& engine) : engine_(engine) {}

  void PresentFrame() override {
    ++frames_;
    const auto now = Clock::now();
    if (published_ && now - last_ < std::chrono::seconds(1)) return;
    // The mean over the frames since the last state: 60 frames in 1002 ms give 16.7. The first
    // state has no earlier one to measure from, so it reports 0.
    const double ms = published_ ? std::chrono::duration<double, std::milli>(now - last_).count() / frames_ : 0;
    browser::PublishState(PageStateJson(engine_, ms));
    published_ = true;
    last_ = now;
    frames_ = 0;
  }

 private:
  using Clock = std::chrono::steady_clock;
  Engine& engine_;
  Clock::time_point last_;
  long frames_ = 0;
  bool published_ = false;
};

}  // namespace

std::string PageStateJson(Engine& engine, double frameMs) {
  nlohmann::json state;
  state["scene"] = engine.ActiveScene().buildIndex;
  state["frame"] = engine.time.frameCount;
  // Set to null first, so that both keys are present even when the scene has no timer.
  state["raceTime"] = nullptr;
  state["finishTime"] = nullptr;
  if (const Race_Timer* timer = engine.FindObjectOfType<Race_Timer>()) {
    state["raceTime"] = Rounded(timer->elapsed);
    // A clock that has not started does not run either; only one above zero counts as finished.
    if (!timer->running && timer->elapsed > 0) state["finishTime"] = Rounded(timer->elapsed);
  }
  state["Total_Coin"] = engine.prefs().GetInt(progress::kTotalCoin);
  state["screen"] = {engine.screen.width, engine.screen.height};
  state["frameMs"] = Rounded(frameMs);
  nlohmann::json buttons = nlohmann::json::array();
  for (const Button* button : engine.FindObjectsOfType<Button>()) {
    if (!button->interactable || !button->isActiveAndEnabled()) continue;
    const RectTransform* rect = button->gameObject().GetComponent<RectTransform>();
    if (!rect) continue;
    const Vector2 c = rect->ScreenCenter();
    buttons.push_back({{"path", button->gameObject().Path()}, {"x", Rounded(c.x)}, {"y", Rounded(c.y)}});
  }
  state["buttons"] = std::move(buttons);
  state["fullScreenAd"] = nullptr;
  if (const auto* ads = engine.GetSystem<OfflineAdNetwork>()) {
    if (const auto ad = ads->FullScreenAd()) {
      // The close button's rectangle is from the top-left; the state's points are from the bottom-left.
      const AdRect r = ads->CloseButtonRect();
      // On a screen 720 high, a button at y 60 and 40 high has its centre 80 below the top, so y
      // is 640.
      state["fullScreenAd"] = {{"kind", AdKindName(ad->kind)},
                               {"close", {{"x", r.x + r.width / 2.0}, {"y", engine.screen.height - (r.y + r.height / 2.0)}}}};
    }
  }
  return state.dump();
}

void InstallPageState(Engine& engine) { engine.AddSystem(std::make_unique<PageStatePublisher>(engine)); }

}  // namespace tarmac::app
