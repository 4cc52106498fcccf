#include "driving/driving_display.h"

#include <cmath>
#include <limits>

#include "platform/math/mathf.h"

namespace tarmac {

std::string SpeedText(float speed) {
  if (!std::isfinite(speed)) return "0";
  // Through long long so that no float speed falls outside the integer it is cut to.
  const double cut = std::trunc(static_cast<double>(speed));
  const double limit = static_cast<double>(std::numeric_limits<long long>::max() / 2);
  return std::to_string(static_cast<long long>(Mathf::Clamp(cut, -limit, limit)));
}

GearReadout GearText(bool automaticGearbox, int gear, bool inNeutral, float speed) {
  const std::string number = std::to_string(gear);
  if (automaticGearbox) {
    // Moving either way counts: the car's speed is signed, negative while it reverses, and a
    // car reversing at speed is in reverse, not in neutral.
    const bool moving = std::fabs(speed) > 1;
    if (gear >= 1 && moving) return {number, Color::green()};
    if (moving) return {"R", Color::red()};
    return {"N", Color::white()};
  }
  if (inNeutral) return {"N", Color::white()};
  if (gear != 0) return {number, Color::green()};
  return {"R", Color::red()};
}

float TachometerAngle(float engineRpm) { return Mathf::Clamp(engineRpm / 20 - 175, -180.0f, 90.0f); }

float ChaseFieldOfView(float speed) { return Mathf::Clamp(speed / 10 + 60, 60.0f, 90.0f); }

}  // namespace tarmac
