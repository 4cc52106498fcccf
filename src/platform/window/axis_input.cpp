/*
 * Blends held keys and a stick into the Horizontal and Vertical axes: SetKey and SetStick only
 * store their state, and Update ramps, chooses and publishes, given the time since its last call.
 */
#include "platform/window/axis_input.h"

#include <cctype>
#include <cmath>
#include <string>

#include "platform/core/input.h"

namespace tarmac {

namespace {
std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned cast matters because tolower is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

// Returns false for a key it does not use.
bool AxisInput::SetKey(std::string_view name, bool held) {
  const std::string k = Lower(name);
  if (k == "left" || k == "a") left_ = held;
  else if (k == "right" || k == "d") right_ = held;
  else if (k == "up" || k == "w") up_ = held;
  else if (k == "down" || k == "s") down_ = held;
  else return false;
  return true;
}

void AxisInput::SetStick(float horizontal, float vertical) {
  stickX_ = horizontal;
  stickY_ = vertical;
}

float AxisInput::Ramp(float value, int target, float sensitivity, float gravity, float dt) {
  if (target == 0) {
    float step = gravity * dt;
    // Stopping at 0 within one step keeps the value from swinging around it.
    return std::abs(value) <= step ? 0.0f : value - std::copysign(step, value);
  }
  if (value * static_cast<float>(target) < 0) value = 0;  // reversing snaps through zero
  // At sensitivity 3, a 0.02 s step adds 0.06.
  float next = value + static_cast<float>(target) * sensitivity * dt;
  return Mathf::Clamp(next, -1.0f, 1.0f);
}

void AxisInput::Update(float dt, Input& input) {
  keyX_ = Ramp(keyX_, (right_ ? 1 : 0) - (left_ ? 1 : 0), sensitivity, gravity, dt);
  keyY_ = Ramp(keyY_, (up_ ? 1 : 0) - (down_ ? 1 : 0), sensitivity, gravity, dt);
  auto stick = [&](float v) { return std::abs(v) < deadZone ? 0.0f : Mathf::Clamp(v, -1.0f, 1.0f); };
  float sx = stick(stickX_), sy = stick(stickY_);
  // The stronger source wins and a tie goes to the keys; the two are never added.
  horizontal_ = std::abs(sx) > std::abs(keyX_) ? sx : keyX_;
  vertical_ = std::abs(sy) > std::abs(keyY_) ? sy : keyY_;
  input.SetAxis("Horizontal", horizontal_);
  input.SetAxis("Vertical", vertical_);
}

}  // namespace tarmac
