#pragma once
// Fixed-point text of numbers and vectors as the path records print them: a point as the
// decimal separator, halves rounded away from zero (0.125 with two decimals is 0.13), and no
// sign on a value that rounds to zero.
#include <string>

#include "platform/math/vector3.h"

namespace tarmac {

// `value` with exactly `decimals` digits after the point (0 to 6).
std::string FixedPoint(float value, int decimals);
// "(x, y, z)" with one decimal per component.
std::string VectorText(Vector3 v);

}  // namespace tarmac
