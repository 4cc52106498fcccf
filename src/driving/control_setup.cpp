/*
 * Applies the player's settings to the touch controls. Start records the scene's own wheel values
 * and then runs Update, which repeats every frame and scales from those recorded values, so the
 * sensitivity does not compound from frame to frame.
 */
#include "driving/control_setup.h"

#include "flow/game_settings.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace tarmac {

void Control_Setup::Describe(TypeInfo<Control_Setup>& t) {
  t.Field("wheelControls", &Control_Setup::wheelControls)
      .Field("buttonControls", &Control_Setup::buttonControls)
      .Field("pedalControls", &Control_Setup::pedalControls)
      .Field("steeringWheel", &Control_Setup::steeringWheel)
      .Field("steeringButtons", &Control_Setup::steeringButtons)
      .Field("tiltSteering", &Control_Setup::tiltSteering)
      .RuntimeField("scheme", &Control_Setup::scheme);
}
TARMAC_REGISTER(Control_Setup)

namespace {
// Accepts an unset reference, and acts on a change alone so that SetActive is not called again
// every frame.
void Show(const Ref<GameObject>& g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}
void Enable(Behaviour* b, bool on) {
  if (b && b->enabled() != on) b->SetEnabled(on);
}
}  // namespace

void Control_Setup::Start() {
  if (steeringWheel) {
    // Has to be read before the first Update, which overwrites maxAngle.
    wheelMaxAngle_ = steeringWheel->maxAngle;
    wheelReturnValue_ = steeringWheel->returnValue;
  }
  Update();
}

void Control_Setup::Update() {
  const GameSettings s = GameSettings::Current(engine());
  ControlScheme c = s.controls;
  // Changes the local copy, not the stored setting, so tilt comes back once an accelerometer is
  // reported.
  if (c == ControlScheme::Tilt && !engine().input.hasAccelerometer()) c = ControlScheme::Wheel;
  scheme = static_cast<int>(c);
  const bool touch = c == ControlScheme::Wheel || c == ControlScheme::Buttons || c == ControlScheme::Tilt;
  Show(wheelControls, c == ControlScheme::Wheel);
  Show(buttonControls, c == ControlScheme::Buttons);
  for (const Ref<GameObject>& pedal : pedalControls) Show(pedal, touch);
  Enable(steeringButtons.Get(), c == ControlScheme::Buttons);
  Enable(tiltSteering.Get(), c == ControlScheme::Tilt);

  const float sensitivity = static_cast<float>(s.steeringSensitivity) / 100.0f;
  // A scene angle of 200 at 125% gives 200 / 1.25 = 160. If Start found no wheel, the recorded
  // angle is 0 and the wheel is left alone.
  if (steeringWheel && wheelMaxAngle_ > 0) {
    // Full lock comes sooner; the axis at full lock stays the scene's.
    steeringWheel->maxAngle = wheelMaxAngle_ / sensitivity;
    steeringWheel->returnValue = wheelReturnValue_;
  }
  if (steeringButtons) steeringButtons->sensitivity = sensitivity;
  if (tiltSteering) tiltSteering->sensitivity = sensitivity;
}

}  // namespace tarmac
