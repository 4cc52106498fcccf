/*
 * Drives the dial needle, rev bar and shift light from the car that the chase camera holds.
 * LateUpdate turns engine speed into a fraction of the idle-to-limit range, and the bar, the
 * light's threshold and its blinking all work on that one scale. Each visual element is optional,
 * and without a car everything keeps its last state.
 */
#include "driving/hud_instruments.h"

#include <algorithm>
#include <cmath>

#include "driving/steering_wheel.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {

void Hud_Instruments::Describe(TypeInfo<Hud_Instruments>& t) {
  t.Field("vehicleCamera", &Hud_Instruments::vehicleCamera)
      .Field("speedNeedle", &Hud_Instruments::speedNeedle)
      .Field("revFill", &Hud_Instruments::revFill)
      .Field("shiftLight", &Hud_Instruments::shiftLight)
      .Field("dialMaxSpeed", &Hud_Instruments::dialMaxSpeed)
      .Field("dialStartAngle", &Hud_Instruments::dialStartAngle)
      .Field("dialEndAngle", &Hud_Instruments::dialEndAngle)
      .Field("shiftLightFraction", &Hud_Instruments::shiftLightFraction)
      .Field("shiftLightOff", &Hud_Instruments::shiftLightOff)
      .Field("shiftLightOn", &Hud_Instruments::shiftLightOn)
      .RuntimeField("revFraction", &Hud_Instruments::revFraction)
      .RuntimeField("shiftLightLit", &Hud_Instruments::shiftLightLit);
}
TARMAC_REGISTER(Hud_Instruments)

float Hud_Instruments::RevFraction(float rpm, float idleRpm, float revLimitRpm) {
  // Written as a negated comparison so that a NaN limit is rejected along with an empty or
  // reversed range, which would break the division.
  if (!(revLimitRpm > idleRpm) || !std::isfinite(rpm)) return 0;
  return std::clamp((rpm - idleRpm) / (revLimitRpm - idleRpm), 0.0f, 1.0f);
}

float Hud_Instruments::NeedleAngle(float speed) const {
  // Reversing reads like driving forward. With the defaults, 120 is half the dial and puts the
  // needle at 0 degrees.
  const float t = dialMaxSpeed > 0 && std::isfinite(speed) ? std::clamp(std::abs(speed) / dialMaxSpeed, 0.0f, 1.0f) : 0;
  return dialStartAngle + (dialEndAngle - dialStartAngle) * t;
}

void Hud_Instruments::LateUpdate() {
  VehicleController* car = vehicleCamera ? vehicleCamera->carScript.Get() : nullptr;
  if (!car) return;
  revFraction = RevFraction(car->engineRpm, car->idleRpm, car->revLimitRpm);
  if (revFill) revFill->transform().SetLocalScale({revFraction, 1, 1});
  if (speedNeedle) TurnAboutViewAxis(*speedNeedle, NeedleAngle(car->speedValue));
  // The threshold is a share of the limit itself, so it must be converted: idle 1000, limit 7000
  // and 0.9 give 6300 rpm, or about 0.88 on the bar.
  const float limitFraction = RevFraction(car->revLimitRpm * shiftLightFraction, car->idleRpm, car->revLimitRpm);
  // The test against 0 keeps the light off when the threshold itself falls to 0.
  shiftLightLit = revFraction >= limitFraction && revFraction > 0;
  // At the limit itself the light blinks, four times a second of real time (it blinks while
  // paused too, which shows the paused car was at the limit).
  const bool atLimit = revFraction >= 0.995f;
  const bool blinkOff = atLimit && std::fmod(engine().time.unscaledTime * 4.0, 1.0) >= 0.5;
  // Blinking changes only the colour; shiftLightLit stays true throughout.
  if (shiftLight) shiftLight->color = shiftLightLit && !blinkOff ? shiftLightOn : shiftLightOff;
}

}  // namespace tarmac
