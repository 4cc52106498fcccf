/*
 * Runs the settings panel: it shows the current settings as text, greys out steppers at their
 * limits and saves a change as soon as it is made. The handlers that alter a setting hand a small
 * edit to Change, which reads the stored settings, edits, writes and applies them, then calls
 * Show. Show also runs every frame, so the panel keeps no copy of the values. Resetting progress
 * takes two steps, Ask_Reset and then Confirm_Reset, which ends by loading the active scene again.
 */
#include "flow/settings_menu.h"

#include <algorithm>

#include "flow/game_settings.h"
#include "flow/progress_keys.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"

namespace tarmac {

// The strings are given apart from the member pointers, so renaming a member in C++ leaves its
// registered name as it was.
void Settings_Menu::Describe(TypeInfo<Settings_Menu>& t) {
  t.Field("settingsPanel", &Settings_Menu::settingsPanel)
      .Field("confirmPanel", &Settings_Menu::confirmPanel)
      .Field("musicVolumeText", &Settings_Menu::musicVolumeText)
      .Field("effectsVolumeText", &Settings_Menu::effectsVolumeText)
      .Field("controlsText", &Settings_Menu::controlsText)
      .Field("sensitivityText", &Settings_Menu::sensitivityText)
      .Field("qualityText", &Settings_Menu::qualityText)
      .Field("rivalsText", &Settings_Menu::rivalsText)
      .Field("ghostsText", &Settings_Menu::ghostsText)
      .Field("adsText", &Settings_Menu::adsText)
      .Field("musicDown", &Settings_Menu::musicDown)
      .Field("musicUp", &Settings_Menu::musicUp)
      .Field("effectsDown", &Settings_Menu::effectsDown)
      .Field("effectsUp", &Settings_Menu::effectsUp)
      .Field("sensitivityDown", &Settings_Menu::sensitivityDown)
      .Field("sensitivityUp", &Settings_Menu::sensitivityUp)
      .Field("qualityDown", &Settings_Menu::qualityDown)
      .Field("qualityUp", &Settings_Menu::qualityUp)
      .Field("volumeStep", &Settings_Menu::volumeStep)
      .Field("sensitivityStep", &Settings_Menu::sensitivityStep)
      .RuntimeField("async", &Settings_Menu::async)
      .Handler("Open_Settings", &Settings_Menu::Open_Settings)
      .Handler("Close_Settings", &Settings_Menu::Close_Settings)
      .Handler("Music_Up", &Settings_Menu::Music_Up)
      .Handler("Music_Down", &Settings_Menu::Music_Down)
      .Handler("Effects_Up", &Settings_Menu::Effects_Up)
      .Handler("Effects_Down", &Settings_Menu::Effects_Down)
      .Handler("Next_Controls", &Settings_Menu::Next_Controls)
      .Handler("Previous_Controls", &Settings_Menu::Previous_Controls)
      .Handler("Sensitivity_Up", &Settings_Menu::Sensitivity_Up)
      .Handler("Sensitivity_Down", &Settings_Menu::Sensitivity_Down)
      .Handler("Next_Quality", &Settings_Menu::Next_Quality)
      .Handler("Toggle_Ghosts", &Settings_Menu::Toggle_Ghosts)
      .Handler("Previous_Quality", &Settings_Menu::Previous_Quality)
      .Handler("Toggle_Rivals", &Settings_Menu::Toggle_Rivals)
      .Handler("Ask_Reset", &Settings_Menu::Ask_Reset)
      .Handler("Confirm_Reset", &Settings_Menu::Confirm_Reset)
      .Handler("Cancel_Reset", &Settings_Menu::Cancel_Reset);
}
TARMAC_REGISTER(Settings_Menu)

namespace {
// Steps through an enum and wraps at both ends. In C++ the remainder of a negative number is
// negative, hence the second + count: with a count of 3, going back from 0 gives -1, then 2. The
// enum's values must run from 0 to count - 1.
template <class E>
E Cycle(E value, int count, int by) {
  return static_cast<E>(((static_cast<int>(value) + by) % count + count) % count);
}

// Like Cycle, but stops at the ends: with a count of 3, one up from 2 stays 2.
template <class E>
E Step(E value, int count, int by) {
  return static_cast<E>(std::clamp(static_cast<int>(value) + by, 0, count - 1));
}

// The button's own tint of a button that cannot be pressed is faint on the dark steppers, so its
// caption fades too.
void ShowStop(Ref<Button>& button, bool canGo) {
  // A button that is not set is passed over, so a panel may leave steppers out.
  Button* b = button.Get();
  if (!b) return;
  b->interactable = canGo;
  // Written both ways, so the caption comes back to full strength once the value leaves its limit.
  if (Text* caption = b->gameObject().GetComponentInChildren<Text>(true)) caption->color.a = canGo ? 1.0f : 0.3f;
}
}  // namespace

void Settings_Menu::Start() {
  if (settingsPanel) settingsPanel->SetActive(false);
  if (confirmPanel) confirmPanel->SetActive(false);
  Show();
}

// Refreshing each frame picks up settings changed from elsewhere, at the price of building the
// texts again each time.
void Settings_Menu::Update() { Show(); }

// The one way this menu alters a setting. It starts from the stored values, so an edit touches its
// own field and the others are written back as read. Write comes before ApplyStored, which is
// handed only the engine and not the edited copy. The edit runs before Change returns, so the
// handlers' lambdas may capture by reference.
template <class F>
void Settings_Menu::Change(F&& edit) {
  GameSettings s = GameSettings::Read(engine().prefs(), engine().log);
  edit(s);
  s.Write(engine().prefs());
  GameSettings::ApplyStored(engine());
  Show();
}

// The text fields are checked one by one, so a panel without some of them still works.
void Settings_Menu::Show() {
  const GameSettings s = GameSettings::Current(engine());
  if (musicVolumeText) musicVolumeText->text = std::to_string(s.musicVolume) + "%";
  if (effectsVolumeText) effectsVolumeText->text = std::to_string(s.effectsVolume) + "%";
  if (controlsText) controlsText->text = std::string(ControlSchemeName(s.controls));
  if (sensitivityText) sensitivityText->text = std::to_string(s.steeringSensitivity) + "%";
  if (qualityText) qualityText->text = std::string(GraphicsQualityName(s.graphicsQuality));
  if (rivalsText) rivalsText->text = s.rivals ? "On" : "Off";
  if (ghostsText) ghostsText->text = s.ghosts ? "Ghosts: On" : "Ghosts: Off";
  // Read straight from the prefs, as it is not taken from GameSettings. Only the exact text "No"
  // shows as Off.
  if (adsText) adsText->text = engine().prefs().GetString(progress::kAdsEnabled) == "No" ? "Off" : "On";
  // These limits must match the ones the handlers clamp to, or a button would look usable and do
  // nothing. The control scheme has no stops here because it wraps round.
  ShowStop(musicDown, s.musicVolume > 0);
  ShowStop(musicUp, s.musicVolume < 100);
  ShowStop(effectsDown, s.effectsVolume > 0);
  ShowStop(effectsUp, s.effectsVolume < 100);
  ShowStop(sensitivityDown, s.steeringSensitivity > GameSettings::kMinSensitivity);
  ShowStop(sensitivityUp, s.steeringSensitivity < GameSettings::kMaxSensitivity);
  ShowStop(qualityDown, s.graphicsQuality != GraphicsQuality::Low);
  ShowStop(qualityUp, s.graphicsQuality != GraphicsQuality::High);
}

void Settings_Menu::Open_Settings() {
  if (settingsPanel) settingsPanel->SetActive(true);
  // Fills the texts at once, without waiting for the next Update.
  Show();
}

void Settings_Menu::Close_Settings() {
  // Closing also drops an unanswered reset question, so it is not still up when the settings are
  // opened again.
  if (confirmPanel) confirmPanel->SetActive(false);
  if (settingsPanel) settingsPanel->SetActive(false);
}

// The cap matters when the volume is not a whole number of steps from the end: with a step of 15,
// 95 goes to 100 and not 110. Stepping down from there gives 85, not 95.
void Settings_Menu::Music_Up() { Change([&](GameSettings& s) { s.musicVolume = std::min(100, s.musicVolume + volumeStep); }); }
void Settings_Menu::Music_Down() { Change([&](GameSettings& s) { s.musicVolume = std::max(0, s.musicVolume - volumeStep); }); }
void Settings_Menu::Effects_Up() {
  Change([&](GameSettings& s) { s.effectsVolume = std::min(100, s.effectsVolume + volumeStep); });
}
void Settings_Menu::Effects_Down() {
  Change([&](GameSettings& s) { s.effectsVolume = std::max(0, s.effectsVolume - volumeStep); });
}
void Settings_Menu::Next_Controls() { Change([](GameSettings& s) { s.controls = Cycle(s.controls, kControlSchemeCount, 1); }); }
void Settings_Menu::Previous_Controls() {
  Change([](GameSettings& s) { s.controls = Cycle(s.controls, kControlSchemeCount, -1); });
}
// Takes its limit from the same GameSettings constant Show uses, so the button greys out exactly
// where the value stops.
void Settings_Menu::Sensitivity_Up() {
  Change([&](GameSettings& s) {
    s.steeringSensitivity = std::min(GameSettings::kMaxSensitivity, s.steeringSensitivity + sensitivityStep);
  });
}
void Settings_Menu::Sensitivity_Down() {
  Change([&](GameSettings& s) {
    s.steeringSensitivity = std::max(GameSettings::kMinSensitivity, s.steeringSensitivity - sensitivityStep);
  });
}
void Settings_Menu::Toggle_Ghosts() { Change([](GameSettings& s) { s.ghosts = !s.ghosts; }); }

// Uses Step and not Cycle, so pressing up at the top quality does not drop to the lowest.
void Settings_Menu::Next_Quality() {
  Change([](GameSettings& s) { s.graphicsQuality = Step(s.graphicsQuality, kGraphicsQualityCount, 1); });
}
void Settings_Menu::Toggle_Rivals() {
  Change([](GameSettings& s) { s.rivals = !s.rivals; });
}
void Settings_Menu::Previous_Quality() {
  Change([](GameSettings& s) { s.graphicsQuality = Step(s.graphicsQuality, kGraphicsQualityCount, -1); });
}

// Only puts up the question; nothing is erased until Confirm_Reset.
void Settings_Menu::Ask_Reset() {
  if (confirmPanel) confirmPanel->SetActive(true);
}

void Settings_Menu::Cancel_Reset() {
  if (confirmPanel) confirmPanel->SetActive(false);
}

// Progress is reset before the load is asked for, so the reloaded scene starts from the reset
// state.
void Settings_Menu::Confirm_Reset() {
  ResetProgress(engine().prefs());
  if (confirmPanel) confirmPanel->SetActive(false);
  const int index = SceneManager::Of(engine()).ActiveBuildIndex();
  // With a negative index there is no scene to load by number: the reset still holds, but the
  // current scene stays as it is. The result is kept in async, which Describe lists as a runtime
  // field.
  if (index >= 0) async = SceneManager::Of(engine()).LoadSceneAsync(index);
}

}  // namespace tarmac
