#pragma once
// Settings_Menu: the settings panel. Each control changes one setting, writes it to the progress
// store and applies it at once (volumes reach the mixer now; the controls, the sensitivity and
// the graphics quality are read by the race scene's behaviours every frame). The value texts
// show the stored settings; the volumes, the sensitivity and the graphics quality stop at their
// ends (the controls go round). The rivals switch counts from the next race. Resetting the
// progress asks first: Ask_Reset shows the confirmation,
// Confirm_Reset removes the progress (keeping the settings and the ads switch) and loads the
// active scene again so every screen shows the fresh state; Cancel_Reset only closes it.
#include <memory>

#include "platform/core/component.h"
#include "platform/scene/async_operation.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace tarmac {

class Settings_Menu : public Behaviour {
 public:
  Ref<GameObject> settingsPanel;
  Ref<GameObject> confirmPanel;
  Ref<Text> musicVolumeText;
  Ref<Text> effectsVolumeText;
  Ref<Text> controlsText;
  Ref<Text> sensitivityText;
  Ref<Text> qualityText;
  Ref<Text> rivalsText;  // "On" or "Off"
  Ref<Text> ghostsText;  // "Ghosts: On" or "Ghosts: Off", on its switch
  Ref<Text> adsText;  // the ads switch as stored ("AdsEnabled"); its button is bound by the scene
  // The steppers of the settings that stop at an end: a button that cannot go further is shown
  // not interactable (unset ones are left alone).
  Ref<Button> musicDown, musicUp, effectsDown, effectsUp, sensitivityDown, sensitivityUp, qualityDown, qualityUp;
  int volumeStep = 10;
  int sensitivityStep = 10;

  std::shared_ptr<AsyncOperation> async;

  void Start() override;
  void Update() override;

  void Open_Settings();
  void Close_Settings();
  void Music_Up();
  void Music_Down();
  void Effects_Up();
  void Effects_Down();
  void Next_Controls();
  void Previous_Controls();
  void Sensitivity_Up();
  void Sensitivity_Down();
  void Next_Quality();
  void Previous_Quality();
  void Toggle_Rivals();
  // Turns the best run's ghost car on or off for the races from the next one on.
  void Toggle_Ghosts();
  void Ask_Reset();
  void Confirm_Reset();
  void Cancel_Reset();

  static void Describe(TypeInfo<Settings_Menu>& t);

 private:
  template <class F>
  void Change(F&& edit);
  void Show();
};

}  // namespace tarmac
