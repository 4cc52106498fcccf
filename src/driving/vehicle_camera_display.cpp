// VehicleCamera's driving display: speed, gear, tachometer needle and shift bar.
#include "driving/driving_display.h"
#include "driving/vehicle_camera.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {

// Reads through carScript without a check, so it must refer to a controller; Update makes sure of
// that before calling.
void VehicleCamera::ShowCarUI() {
  const VehicleController& car = *carScript;
  gearst = car.gearNumber;
  CarUI.speedText->text = SpeedText(car.speedValue);
  const GearReadout gear = GearText(car.automaticGearbox, gearst, car.inNeutral, car.speedValue);
  Text& gearText = *CarUI.GearText;
  gearText.text = gear.text;
  gearText.color = gear.color;
  thisAngle = TachometerAngle(car.engineRpm);
  // The sign is flipped: the starting thisAngle of -150 would turn the needle to +150 degrees
  // about z.
  CarUI.tachometerNeedle->transform().SetRotation(Quaternion::Euler(0, 0, -thisAngle));
  // A level of 50 draws the bar at half its width.
  CarUI.barShiftGUI->transform().SetLocalScale({car.shiftPowerLevel / 100, 1, 1});
}

}  // namespace tarmac
