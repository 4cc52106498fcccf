#include "waypoints/fixed_point_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarmac {

std::string FixedPoint(float value, int decimals) {
  decimals = std::clamp(decimals, 0, 6);
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // A float times 10^6 still fits a double's mantissa, so the scaled value is exact and
  // std::round (halves away from zero) rounds the true value of the float.
  static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  double scaled = std::round(std::fabs(static_cast<double>(value)) * kPowers[decimals]);
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.0f", scaled);
  std::string text = digits;
  if (decimals > 0) {
    if (text.size() <= static_cast<std::size_t>(decimals)) text.insert(0, decimals + 1 - text.size(), '0');
    text.insert(text.size() - decimals, ".");
  }
  // Values that round to zero print without a sign, so a -0 from a subtraction reads 0.0.
  if (value < 0 && scaled != 0) text.insert(0, "-");
  return text;
}

std::string VectorText(Vector3 v) {
  return "(" + FixedPoint(v.x, 1) + ", " + FixedPoint(v.y, 1) + ", " + FixedPoint(v.z, 1) + ")";
}

}  // namespace tarmac
