#pragma once
// Hud_Instruments: the instruments of the race HUD beside the chase camera's own readouts (speed
// text, gear, tachometer needle, shift reserve): a speed dial's needle, a rev bar that fills
// with the engine speed up to the rev limit, and a shift light that comes on near the limit and
// blinks at it. It reads the car the camera spawned.
#include "driving/vehicle_camera.h"
#include "platform/core/component.h"
#include "platform/ui/image.h"

namespace tarmac {

class Hud_Instruments : public Behaviour {
 public:
  Ref<VehicleCamera> vehicleCamera;
  Ref<GameObject> speedNeedle;  // turned from dialStartAngle (0 km/h) to dialEndAngle (dialMaxSpeed)
  Ref<GameObject> revFill;      // scaled horizontally, 0 at idle to 1 at the rev limit
  Ref<Image> shiftLight;
  float dialMaxSpeed = 240;
  float dialStartAngle = 120;  // degrees about the view axis, counter-clockwise positive
  float dialEndAngle = -120;
  float shiftLightFraction = 0.9f;  // of the rev limit
  Color shiftLightOff{0.25f, 0.08f, 0.06f, 1};
  Color shiftLightOn{1, 0.18f, 0.1f, 1};

  float revFraction = 0;
  bool shiftLightLit = false;

  void LateUpdate() override;

  // 0 at idle, 1 at the rev limit, held within.
  static float RevFraction(float rpm, float idleRpm, float revLimitRpm);
  float NeedleAngle(float speed) const;

  static void Describe(TypeInfo<Hud_Instruments>& t);
};

}  // namespace tarmac
