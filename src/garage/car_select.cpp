/*
 * Runs the garage display and its purchases against the coin balance and ownership flags in Prefs.
 * Start picks the car to show from the store and must run before stepping or buying, since the
 * other methods work on car_index. Each step sets car_index, then the buy panel, then the models.
 * Update refreshes the coins, counts down the notice, follows a load once Select_Car has begun
 * one, and turns the view.
 */
#include "garage/car_select.h"

#include <string>

#include "flow/level_order.h"
#include "flow/loading_panel.h"
#include "flow/progress_keys.h"
#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/ui/text.h"

namespace tarmac {

void Car_Select::CarPrefab::Describe(TypeInfo<CarPrefab>& t) {
  t.Field("vehicle", &CarPrefab::vehicle).Field("price", &CarPrefab::price);
}

// Members that the code changes while the garage runs go in as RuntimeField, the rest as Field.
void Car_Select::Describe(TypeInfo<Car_Select>& t) {
  t.Field("Total_Coin", &Car_Select::Total_Coin)
      .Field("loadingScreen", &Car_Select::loadingScreen)
      .Field("loadingBar", &Car_Select::loadingBar)
      .RuntimeField("async", &Car_Select::async)
      .Field("Buy_Panel", &Car_Select::Buy_Panel)
      .Field("cameraRotateSpeed", &Car_Select::cameraRotateSpeed)
      .Field("vehicleRoot", &Car_Select::vehicleRoot)
      .Field("vehicle_cost", &Car_Select::vehicle_cost)
      .Field("Car_prefabs", &Car_Select::Car_prefabs)
      .Field("notEnoughPanel", &Car_Select::notEnoughPanel)
      .Field("notEnoughText", &Car_Select::notEnoughText)
      .Field("noticeSeconds", &Car_Select::noticeSeconds)
      .RuntimeField("noticeLeft", &Car_Select::noticeLeft)
      .RuntimeField("car_index", &Car_Select::car_index)
      .RuntimeField("x", &Car_Select::x)
      .Handler("Next_Vehicle", &Car_Select::Next_Vehicle)
      .Handler("Pre_Vehicle", &Car_Select::Pre_Vehicle)
      .Handler("Select_Car", &Car_Select::Select_Car)
      .Handler("Buy_Vehicle", &Car_Select::Buy_Vehicle);
}
TARMAC_REGISTER(Car_Select)

void Car_Select::Start() {
  Prefs& prefs = engine().prefs();
  Total_Coin->text = std::to_string(prefs.GetInt(progress::kTotalCoin));
  int c = prefs.GetInt(progress::kCurrentCar);
  if (!Car_prefabs.empty() && (c < 0 || c >= static_cast<int>(Car_prefabs.size()))) {
    // An edited or damaged store: show the free car rather than fail to open the garage.
    engine().log.Info("Current_Car " + std::to_string(c) + " names no car of " + std::to_string(Car_prefabs.size()) +
                      "; showing car 0");
    c = 0;
  }
  // An empty list skips the correction above, so it arrives here with the stored index unchanged.
  CheckIndex(c, static_cast<long long>(Car_prefabs.size()), "Car_prefabs");
  Car_prefabs[static_cast<std::size_t>(c)].vehicle->SetActive(true);
  car_index = c;
  Buy_Panel->SetActive(false);
  HideNotice();
}

void Car_Select::Update() {
  Total_Coin->text = std::to_string(engine().prefs().GetInt(progress::kTotalCoin));
  // Zero means no notice is up, so the hiding below runs once per notice and not on every frame.
  if (noticeLeft > 0) {
    noticeLeft -= engine().time.deltaTime;
    if (noticeLeft <= 0) HideNotice();
  }
  FollowLoad(async, loadingBar);
  Orbit();
}

// Eases the orbit step x toward a target and then applies it. With cameraRotateSpeed 5 the idle
// target is 5 * 0.02 = 0.1 degrees a frame, and a full drag aims at 2 * 5 = 10. A finger that
// rests without moving leaves x and the zoom as they are, so the orbit keeps its last step; two or
// more fingers count as idle.
void Car_Select::Orbit() {
  const Input& input = engine().input;
  const float dt = engine().time.deltaTime;
  Camera* view = Camera::main(engine());
  if (input.touchCount() == 1) {
    const Touch& touch = input.GetTouch(0);
    if (touch.phase == TouchPhase::Moved) {
      x = Mathf::Lerp(x, Mathf::Clamp(touch.deltaPosition.x, -kMaxDrag, kMaxDrag) * cameraRotateSpeed, dt * 3);
      if (!view) throw MissingReferenceError("the garage has no main camera to zoom");
      // The clamp brings a view set outside 50 to 60 into range at once, and the easing then
      // starts from there: at 60 with dt 0.02 the next value is 59.8.
      view->fieldOfView = Mathf::Clamp(view->fieldOfView, kZoomedFieldOfView, kWideFieldOfView);
      view->fieldOfView = Mathf::Lerp(view->fieldOfView, kZoomedFieldOfView, dt);
    }
  } else {
    x = Mathf::Lerp(x, cameraRotateSpeed * kIdleStepFactor, dt * 3);
    if (!view) throw MissingReferenceError("the garage has no main camera to zoom");
    view->fieldOfView = Mathf::Lerp(view->fieldOfView, kWideFieldOfView, dt);
  }
  // x is already a step per frame, so it is not scaled by dt here; only its easing is.
  transform().RotateAround(vehicleRoot->position(), Vector3::up(), x);
}

// Car 0 counts as owned whatever the store says; any other car needs a flag of exactly 1. k must
// be a valid index, because the price is read without a check.
void Car_Select::ApplyBuyPanelRule(int k) {
  if (k == 0 || engine().prefs().GetInt(progress::PurchasedVehicleKey(k)) == 1) {
    Buy_Panel->SetActive(false);
    return;
  }
  Buy_Panel->SetActive(true);
  vehicle_cost->text = std::to_string(Car_prefabs[static_cast<std::size_t>(k)].price);
}

// Both notice references may be unset. A second refusal restarts the full noticeSeconds.
void Car_Select::ShowShortfall(long long coins) {
  if (notEnoughText) notEnoughText->text = "Need " + std::to_string(coins) + " more coin" + (coins == 1 ? "" : "s");
  if (notEnoughPanel) notEnoughPanel->SetActive(true);
  noticeLeft = noticeSeconds;
}

void Car_Select::HideNotice() {
  noticeLeft = 0;
  if (notEnoughPanel) notEnoughPanel->SetActive(false);
}

// The old car is hidden before the new one is shown. With a single car both indices are the same,
// and the reverse order would leave the garage empty.
void Car_Select::ShowCar(int previous, int k) {
  HideNotice();  // the notice was about the car on display
  if (previous >= 0 && previous < static_cast<int>(Car_prefabs.size()))
    Car_prefabs[static_cast<std::size_t>(previous)].vehicle->SetActive(false);
  Car_prefabs[static_cast<std::size_t>(k)].vehicle->SetActive(true);
}

void Car_Select::Next_Vehicle() {
  if (Car_prefabs.empty()) throw ArgumentOutOfRangeError("Car_prefabs is empty: no car to step to");
  const int last = static_cast<int>(Car_prefabs.size()) - 1;
  const int previous = car_index;
  // With three cars, index 2 goes on to 0. Comparing with >= also brings an index past the end
  // back to 0.
  const int k = car_index >= last ? 0 : car_index + 1;
  car_index = k;
  ApplyBuyPanelRule(k);
  ShowCar(previous, k);
}

void Car_Select::Pre_Vehicle() {
  if (Car_prefabs.empty()) throw ArgumentOutOfRangeError("Car_prefabs is empty: no car to step to");
  const int last = static_cast<int>(Car_prefabs.size()) - 1;
  const int previous = car_index;
  // With three cars, index 0 goes back to 2; a negative index lands on the last car too.
  const int k = car_index <= 0 ? last : car_index - 1;
  car_index = k;
  ApplyBuyPanelRule(k);
  ShowCar(previous, k);
}

// Buys the car on display. The index, price and balance are all checked before the first write, so
// a refusal or a throw leaves the store unchanged. With 500 coins and a price of 1700 the notice
// asks for 1200 more.
void Car_Select::Buy_Vehicle() {
  CheckIndex(car_index, static_cast<long long>(Car_prefabs.size()), "Car_prefabs");
  Prefs& prefs = engine().prefs();
  const int p = Car_prefabs[static_cast<std::size_t>(car_index)].price;
  // Paying a negative price would raise the balance, up to wrapping it.
  if (p < 0) {
    throw ArgumentOutOfRangeError("Car_prefabs[" + std::to_string(car_index) + "].price is " + std::to_string(p) +
                                  ": a car cannot cost less than nothing");
  }
  const int b = prefs.GetInt(progress::kTotalCoin);
  // A balance equal to the price pays. The shortfall is counted wide: a stored balance below zero
  // (a damaged store) would overflow an int.
  if (b < p) return ShowShortfall(static_cast<long long>(p) - b);
  HideNotice();
  Buy_Panel->SetActive(false);
  // Here b is at least p and p is not negative, so the new balance lies between 0 and b.
  prefs.SetInt(progress::kTotalCoin, b - p);
  prefs.SetInt(progress::kCurrentCar, car_index);
  prefs.SetInt(progress::PurchasedVehicleKey(car_index), 1);
}

void Car_Select::Select_Car() {
  loadingScreen->SetActive(true);
  // The buy panel is never offered for car 0, so its ownership flag is written here instead of by
  // a purchase.
  if (car_index == 0) engine().prefs().SetInt(progress::PurchasedVehicleKey(0), 1);
  // The operation is kept in async because Update hands it to FollowLoad with the loading bar
  // every frame.
  async = StartMove(engine(), levels::kAfterLastLevel, loadingScreen);
}

}  // namespace tarmac
