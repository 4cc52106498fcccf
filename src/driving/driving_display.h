#pragma once
// The readouts of the driving display, worked out from the car's state: the speed text, the
// gear text and its colour, the tachometer needle's angle, and the chase camera's field of view,
// which widens with speed.
#include <string>

#include "platform/math/color.h"

namespace tarmac {

struct GearReadout {
  std::string text;
  Color color;
};

// The speed truncated toward zero, in decimal: 12.9 -> "12", -3.7 -> "-3". A speed that is not
// a finite number reads "0".
std::string SpeedText(float speed);

// Automatic: a forward gear while moving (faster than 1 either way) shows the gear in green, any
// other gear while moving "R" in red, standing still "N" in white. Manual: neutral "N" white, a forward gear green, gear 0
// (reverse) "R" red.
GearReadout GearText(bool automaticGearbox, int gear, bool inNeutral, float speed);

// Needle angle in degrees for an engine speed: rpm / 20 - 175, held within [-180, 90].
float TachometerAngle(float engineRpm);

// Degrees of vertical field of view: speed / 10 + 60, held within [60, 90].
float ChaseFieldOfView(float speed);

}  // namespace tarmac
