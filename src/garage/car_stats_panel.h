#pragma once
// CarStatsPanel: the garage's card about the car on display. It follows the car the garage shows
// (Car_Select's car_index) and shows that car's name and its speed, acceleration and handling as
// bars (0 to 1, the generator's ratings), and marks a car the player owns: "OWNED", or
// inUseCaption for the car the races use. The price of a car not owned is the buy panel's.
#include <string>
#include <vector>

#include "garage/car_select.h"
#include "platform/core/component.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace tarmac {

class CarStatsPanel : public Behaviour {
 public:
  struct CarStats {
    std::string name;
    float speed = 0;  // each 0 to 1: how full its bar is
    float acceleration = 0;
    float handling = 0;

    static void Describe(TypeInfo<CarStats>& t);
  };

  Ref<Car_Select> garage;
  std::vector<CarStats> cars;  // by car index, as the garage's Car_prefabs
  Ref<Text> carName;
  Ref<Slider> speedBar;
  Ref<Slider> accelerationBar;
  Ref<Slider> handlingBar;
  Ref<GameObject> ownedMark;  // shown while the car on display is owned
  Ref<Text> ownedText;
  std::string ownedCaption = "OWNED";
  std::string inUseCaption = "OWNED - IN USE";

  int shownCar = -1;  // the car whose name and bars are up

  void Update() override;

  static void Describe(TypeInfo<CarStatsPanel>& t);

 private:
  void ShowStats(int k);
};

}  // namespace tarmac
