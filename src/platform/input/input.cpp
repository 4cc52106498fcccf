/*
 * Turns key, axis and mouse changes into state that can be read for the whole frame. A key or
 * button change is found by comparing with what is already held, so feeding the same state twice
 * records nothing new. EndFrame drops the one-frame records and must come after the frame's
 * readers; held keys, held buttons and axis values carry over.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tarmac {

namespace {
bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

bool Input::Has(const std::vector<std::string>& keys, std::string_view key) {
  return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameKey(k, key); });
}

// Compares sizes without sign, and a tie goes to the device: device 0.5 with screen -0.5 gives
// 0.5.
float Input::GetAxis(std::string_view axis) const {
  const float device = *AxisSlot(*this, axis, false), screen = *AxisSlot(*this, axis, true);
  return std::fabs(screen) > std::fabs(device) ? screen : device;
}

void Input::SetAxis(std::string_view axis, float value) {
  *AxisSlot(*this, axis, false) = Mathf::Clamp(value, -1.0f, 1.0f);
}

float Input::ScreenAxis(std::string_view axis) const { return *AxisSlot(*this, axis, true); }

void Input::SetScreenAxis(std::string_view axis, float value) {
  *AxisSlot(*this, axis, true) = Mathf::Clamp(value, -1.0f, 1.0f);
}

void Input::PressKey(std::string key) {
  // Reads the key before the move below can empty it.
  lastDevice_ = key.starts_with("Joystick") ? InputDevice::Gamepad : InputDevice::Keyboard;
  if (!Has(pressed_, key)) pressed_.push_back(std::move(key));
}

void Input::SetKeyHeld(const std::string& key, bool held) {
  bool was = Has(held_, key);
  if (held && !was) {
    held_.push_back(key);  // PressKey notes the device
    PressKey(key);
  } else if (!held && was) {
    // A key pressed and released within one frame stays in pressed_, so GetKey still reports it
    // until EndFrame.
    held_.erase(std::remove_if(held_.begin(), held_.end(), [&](auto& k) { return SameKey(k, key); }), held_.end());
    released_.push_back(key);
  }
}

void Input::SetMouseButton(int button, bool down) {
  if (button < 0 || button >= 3 || mouseHeld_[button] == down) return;
  mouseHeld_[button] = down;
  if (down) lastDevice_ = InputDevice::Touch;  // the mouse stands in for a finger
  (down ? mouseDown_ : mouseUp_)[button] = true;
}

void Input::EndFrame() {
  pressed_.clear();
  released_.clear();
  touches_.clear();
  for (int i = 0; i < 3; ++i) mouseDown_[i] = mouseUp_[i] = false;
}

}  // namespace tarmac
