/*
 * Picks a heading and a hint for the device used last and writes them to two labels, either of
 * which may be unset. Both strings are built anew on every Update.
 */
#include "driving/controls_hint.h"

#include "flow/game_settings.h"
#include "platform/core/engine.h"

namespace tarmac {

void Controls_Hint::Describe(TypeInfo<Controls_Hint>& t) {
  t.Field("hintText", &Controls_Hint::hintText)
      .Field("deviceText", &Controls_Hint::deviceText)
      .Field("keyboardHint", &Controls_Hint::keyboardHint)
      .Field("gamepadHint", &Controls_Hint::gamepadHint)
      .Field("wheelHint", &Controls_Hint::wheelHint)
      .Field("buttonsHint", &Controls_Hint::buttonsHint)
      .Field("tiltHint", &Controls_Hint::tiltHint);
}
TARMAC_REGISTER(Controls_Hint)

void Controls_Hint::Update() {
  std::string device, hint;
  // A device that matches no case leaves both strings empty, which clears the labels.
  switch (engine().input.lastDevice()) {
    case InputDevice::Keyboard:
      device = "KEYBOARD";
      hint = keyboardHint;
      break;
    case InputDevice::Gamepad:
      device = "GAMEPAD";
      hint = gamepadHint;
      break;
    case InputDevice::Touch: {
      device = "TOUCH";
      ControlScheme c = GameSettings::Current(engine()).controls;
      // The same fallback as in Control_Setup::Update; the two have to agree, or the hint would
      // describe controls that are not on screen.
      if (c == ControlScheme::Tilt && !engine().input.hasAccelerometer()) c = ControlScheme::Wheel;
      hint = c == ControlScheme::Buttons ? buttonsHint : c == ControlScheme::Tilt ? tiltHint : wheelHint;
      break;
    }
  }
  if (hintText) hintText->text = hint;
  if (deviceText) deviceText->text = device;
}

}  // namespace tarmac
