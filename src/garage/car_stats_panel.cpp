/*
 * Polls the garage's car_index on each frame and reloads the name and bars when it differs from
 * shownCar, while the ownership mark is worked out afresh each time. The purchase flags and the
 * current car come from the same preference store that Car_Select writes, so a purchase needs no
 * call between the two classes. garage must be set, because Update reads it without a check.
 */
#include "garage/car_stats_panel.h"

#include "flow/progress_keys.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"

namespace tarmac {

void CarStatsPanel::CarStats::Describe(TypeInfo<CarStats>& t) {
  t.Field("name", &CarStats::name)
      .Field("speed", &CarStats::speed)
      .Field("acceleration", &CarStats::acceleration)
      .Field("handling", &CarStats::handling);
}

void CarStatsPanel::Describe(TypeInfo<CarStatsPanel>& t) {
  t.Field("garage", &CarStatsPanel::garage)
      .Field("cars", &CarStatsPanel::cars)
      .Field("carName", &CarStatsPanel::carName)
      .Field("speedBar", &CarStatsPanel::speedBar)
      .Field("accelerationBar", &CarStatsPanel::accelerationBar)
      .Field("handlingBar", &CarStatsPanel::handlingBar)
      .Field("ownedMark", &CarStatsPanel::ownedMark)
      .Field("ownedText", &CarStatsPanel::ownedText)
      .Field("ownedCaption", &CarStatsPanel::ownedCaption)
      .Field("inUseCaption", &CarStatsPanel::inUseCaption)
      .RuntimeField("shownCar", &CarStatsPanel::shownCar);
}
TARMAC_REGISTER(CarStatsPanel)

void CarStatsPanel::Update() {
  const int k = garage->car_index;
  // shownCar starts at -1, so the first update fills the card even for car 0.
  if (k != shownCar) ShowStats(k);
  // Read every frame: a purchase turns the car on display into an owned one at once.
  const Prefs& prefs = engine().prefs();
  // This must agree with Car_Select's ApplyBuyPanelRule, or the mark and the buy panel would
  // contradict each other.
  const bool owned = k == 0 || prefs.GetInt(progress::PurchasedVehicleKey(k)) == 1;
  ownedMark->SetActive(owned);
  if (owned) ownedText->text = prefs.GetInt(progress::kCurrentCar) == k ? inUseCaption : ownedCaption;
}

void CarStatsPanel::ShowStats(int k) {
  // Recorded before the range check, so a car without stats is logged when it comes up and not
  // again on each frame.
  shownCar = k;
  if (k < 0 || k >= static_cast<int>(cars.size())) {
    // A car list longer than the stats: the card stays empty rather than show another car's.
    engine().log.Info("CarStatsPanel on '" + gameObject().Path() + "' has no stats for car " + std::to_string(k) +
                      " (cars lists " + std::to_string(cars.size()) + ")");
    carName->text.clear();
    speedBar->SetValue(0);
    accelerationBar->SetValue(0);
    handlingBar->SetValue(0);
    return;
  }
  const CarStats& s = cars[static_cast<std::size_t>(k)];
  carName->text = s.name;
  speedBar->SetValue(s.speed);
  accelerationBar->SetValue(s.acceleration);
  handlingBar->SetValue(s.handling);
}

}  // namespace tarmac
