#pragma once
// Controls_Hint: names the controls of the device the player is using, on the race-info panel:
// the keyboard's keys, the gamepad's buttons, or the touch controls of the chosen scheme. It
// follows the device every frame, so picking up a gamepad changes the text.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace tarmac {

class Controls_Hint : public Behaviour {
 public:
  Ref<Text> hintText;
  Ref<Text> deviceText;  // the device's name as a heading
  std::string keyboardHint = "Arrow keys or WASD drive and steer, Space is the handbrake, Left Shift the boost. "
                             "C: view, G: stand up, B: back to road, Escape: pause.";
  std::string gamepadHint = "Left stick steers, up and down drive and brake. Start pauses.";
  std::string wheelHint = "Turn the wheel to steer. Hold GAS to drive and BRAKE to slow down or reverse. "
                          "HAND is the handbrake, SHIFT the boost.";
  std::string buttonsHint = "Hold the arrows to steer. Hold GAS to drive and BRAKE to slow down or reverse. "
                            "HAND is the handbrake, SHIFT the boost.";
  std::string tiltHint = "Tilt the device to steer. Hold GAS to drive and BRAKE to slow down or reverse. "
                         "HAND is the handbrake, SHIFT the boost.";

  void Start() override { Update(); }
  void Update() override;

  static void Describe(TypeInfo<Controls_Hint>& t);
};

}  // namespace tarmac
