#pragma once
// Car_Select: the garage screen. It shows one car of Car_prefabs at a time, steps through them
// in a circle, offers the ones the player does not own for their price, buys them with coins and
// leaves for the race. A purchase the coins do not cover says for a moment how many coins are
// missing (the notice goes when its time is up or another car is shown). Meanwhile it orbits its own object about vehicleRoot, slowly on its own
// and following one finger's horizontal drag, zooming in a little while the finger moves. The
// coin text is refreshed every frame.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/scene/async_operation.h"
#include "platform/ui/slider.h"

namespace tarmac {

class Text;

class Car_Select : public Behaviour {
 public:
  struct CarPrefab {
    Ref<GameObject> vehicle;  // the car's model in the garage, shown while it is on display
    int price = 0;            // in coins

    static void Describe(TypeInfo<CarPrefab>& t);
  };

  Ref<Text> Total_Coin;
  Ref<GameObject> loadingScreen;
  Ref<Slider> loadingBar;
  std::shared_ptr<AsyncOperation> async;
  Ref<GameObject> Buy_Panel;
  float cameraRotateSpeed = 5;
  Ref<Transform> vehicleRoot;
  Ref<Text> vehicle_cost;
  Ref<GameObject> notEnoughPanel;  // shown for noticeSeconds when a purchase is refused
  Ref<Text> notEnoughText;         // "Need 1200 more coins"
  float noticeSeconds = 2;
  float noticeLeft = 0;            // seconds the notice has still to show
  std::vector<CarPrefab> Car_prefabs;
  int car_index = 0;
  float x = 0;  // orbit step, degrees per frame

  // Horizontal drag per frame, in pixels, beyond which a drag turns no faster.
  static constexpr float kMaxDrag = 2;
  static constexpr float kIdleStepFactor = 0.02f;
  static constexpr float kWideFieldOfView = 60;
  static constexpr float kZoomedFieldOfView = 50;

  void Start() override;
  void Update() override;

  void Next_Vehicle();
  void Pre_Vehicle();
  void Select_Car();
  void Buy_Vehicle();

  static void Describe(TypeInfo<Car_Select>& t);

 private:
  void ApplyBuyPanelRule(int k);
  void ShowShortfall(long long coins);
  void HideNotice();
  void ShowCar(int previous, int k);
  void Orbit();
};

}  // namespace tarmac
