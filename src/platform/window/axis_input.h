#pragma once
// AxisInput: the virtual axes "Horizontal" and "Vertical" from the keyboard (arrows and WASD) and
// a gamepad's left stick. Keys ramp the axis towards -1, 0 or 1 at `sensitivity` per second and
// back to 0 at `gravity` per second, snapping through 0 when reversed; a stick counts as it is,
// past a small dead zone, whenever it is pushed further than the keys.
#include <string_view>

namespace tarmac {

class Input;

class AxisInput {
 public:
  float sensitivity = 3;
  float gravity = 3;
  float deadZone = 0.19f;

  // Keys by name as the window reports them; true when the key is one of the axes' keys.
  bool SetKey(std::string_view name, bool held);
  void SetStick(float horizontal, float vertical);
  // Moves the axes on by dt seconds and writes them into `input`.
  void Update(float dt, Input& input);

  float horizontal() const { return horizontal_; }
  float vertical() const { return vertical_; }

 private:
  static float Ramp(float value, int target, float sensitivity, float gravity, float dt);
  bool left_ = false, right_ = false, up_ = false, down_ = false;
  float stickX_ = 0, stickY_ = 0;
  float keyX_ = 0, keyY_ = 0;
  float horizontal_ = 0, vertical_ = 0;
};

}  // namespace tarmac
