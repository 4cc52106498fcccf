#pragma once
// Input state of the current frame: touches, keys, the virtual axes and the mouse. The window's
// devices feed it in a windowed run, the input script in a headless one; behaviours only read.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/errors.h"
#include "platform/math/math.h"

namespace tarmac {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The kind of device the player used last, for screens that name its controls.
enum class InputDevice { Touch, Keyboard, Gamepad };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 deltaPosition;  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // Touches of this frame.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const {
    CheckIndex(index, touchCount(), "touch");
    return touches_[static_cast<std::size_t>(index)];
  }
  const std::vector<Touch>& touches() const { return touches_; }

  // Keys by name ("C", "Space", "Escape", "Left"), compared without case.
  bool GetKeyDown(std::string_view key) const { return Has(pressed_, key); }  // pressed this frame
  bool GetKey(std::string_view key) const { return Has(held_, key) || Has(pressed_, key); }
  bool GetKeyUp(std::string_view key) const { return Has(released_, key); }

  // The virtual axes "Vertical" and "Horizontal", from -1 to 1. Other names are an error. The
  // devices (keys, gamepad, the input script) and the on-screen controls each hold a value;
  // the one pushed further wins.
  float GetAxis(std::string_view axis) const;

  Vector3 mousePosition() const { return {mouse_.x, mouse_.y, 0}; }
  bool GetMouseButton(int button) const { return button >= 0 && button < 3 && mouseHeld_[button]; }
  bool GetMouseButtonDown(int button) const { return button >= 0 && button < 3 && mouseDown_[button]; }
  bool GetMouseButtonUp(int button) const { return button >= 0 && button < 3 && mouseUp_[button]; }

  // Which device the player touched last: a touch or the mouse counts as touch, a key as the
  // keyboard, a "Joystick Button ..." key or a moved stick as the gamepad. Touch until one is used.
  InputDevice lastDevice() const { return lastDevice_; }
  void NoteDevice(InputDevice device) { lastDevice_ = device; }

  // The device's accelerometer in units of g along the screen's axes (+x right, +y up, +z out
  // of the screen), when it has one; a phone held flat reads about (0, 0, -1).
  bool hasAccelerometer() const { return hasAccelerometer_; }
  Vector3 acceleration() const { return acceleration_; }
  void SetAcceleration(Vector3 g) {
    hasAccelerometer_ = true;
    acceleration_ = g;
  }

  // Feeding, by the devices or the input script.
  void SetTouches(std::vector<Touch> touches) {
    if (!touches.empty()) lastDevice_ = InputDevice::Touch;
    touches_ = std::move(touches);
  }
  void PressKey(std::string key);  // down for this frame
  void SetKeyHeld(const std::string& key, bool held);
  void SetAxis(std::string_view axis, float value);  // held until changed
  void SetScreenAxis(std::string_view axis, float value);  // by an on-screen control, held until changed
  float ScreenAxis(std::string_view axis) const;
  void SetMousePosition(Vector2 p) { mouse_ = p; }
  void SetMouseButton(int button, bool down);
  // Forgets what lasts one frame: pressed and released keys, mouse clicks, touches.
  void EndFrame();

 private:
  static bool Has(const std::vector<std::string>& keys, std::string_view key);
  // The value a device or an on-screen control holds for the axis; an unknown axis is an error.
  template <class Self>
  static auto* AxisSlot(Self& self, std::string_view axis, bool screen) {
    if (axis == "Vertical") return screen ? &self.screenVertical_ : &self.vertical_;
    if (axis == "Horizontal") return screen ? &self.screenHorizontal_ : &self.horizontal_;
    throw InvalidArgumentError("no input axis named '" + std::string(axis) + "' (there are Vertical and Horizontal)");
  }
  std::vector<Touch> touches_;
  std::vector<std::string> pressed_, held_, released_;
  float vertical_ = 0, horizontal_ = 0;
  float screenVertical_ = 0, screenHorizontal_ = 0;
  Vector2 mouse_;
  bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
  InputDevice lastDevice_ = InputDevice::Touch;
  bool hasAccelerometer_ = false;
  Vector3 acceleration_;
};

}  // namespace tarmac
