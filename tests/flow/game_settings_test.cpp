// Settings in the progress store: defaults, what is stored, unreadable values falling back with
// one log line, the menu's controls applying at once, and the reset that keeps the settings.
#include <gtest/gtest.h>

#include "flow/flow_fixture.h"
#include "flow/game_settings.h"
#include "flow/progress_keys.h"
#include "flow/settings_menu.h"
#include "platform/audio/audio_mixer.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"

namespace tarmac {
namespace {

// Checks that settings survive a round trip through the store, bad values and a progress reset,
// and that the settings screen stores and applies each change at once. The plain cases use a bare
// engine and pass its prefs and log to GameSettings::Read, which does more than read: it replaces
// an unusable value with the default and logs a line, which this helper counts. The menu cases
// load the level select screen, press its buttons or call the menu's handlers, and compare the
// labels with what the store then holds.
int SettingsLines(const Log& log) {
  int n = 0;
  // Searching backwards from position 0 can match only at the start, so a line with the prefix
  // further in is not counted.
  for (const LogLine& l : log.Lines()) n += l.text.rfind("settings: ", 0) == 0 ? 1 : 0;
  return n;
}

TEST(GameSettingsTest, AFreshStoreReadsTheDefaultsAndWhatIsWrittenReadsBack) {
  Engine engine;
  EXPECT_EQ(GameSettings::Read(engine.prefs(), engine.log), GameSettings{});
  GameSettings s;
  s.musicVolume = 30;
  // Zero is a valid volume, and an absent key also reads as 0 through GetInt, so Read has to tell
  // a stored 0 from a missing value.
  s.effectsVolume = 0;
  s.controls = ControlScheme::Tilt;
  s.steeringSensitivity = 150;
  s.graphicsQuality = GraphicsQuality::Low;
  s.rivals = false;
  s.Write(engine.prefs());
  EXPECT_EQ(GameSettings::Read(engine.prefs(), engine.log), s);
  // Switches are stored as 0 or 1 and the enums by name, so renaming a value such as "Tilt" would
  // turn existing stores into unknown names.
  EXPECT_EQ(engine.prefs().GetInt(progress::kRivals), 0);
  EXPECT_EQ(engine.prefs().GetString(progress::kControls), "Tilt");
  EXPECT_EQ(engine.prefs().GetString(progress::kGraphicsQuality), "Low");
  // Neither the missing keys of the first read nor the valid values of the second may be reported
  // as bad.
  EXPECT_EQ(SettingsLines(engine.log), 0);
}

// One bad value for one key. asInt picks which of the two values is written; the other is only a
// filler.
struct CorruptCase {
  const char* what;
  const char* key;
  bool asInt;
  int intValue;
  const char* stringValue;
};
// Found by googletest through the argument's type, so a failure shows the case's name instead of
// the struct's bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.what; }

class CorruptSettingTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptSettingTest, FallsBackToTheDefaultWithOneLogLineAndIsRepaired) {
  const CorruptCase& c = GetParam();
  Engine engine;
  GameSettings kept;
  kept.musicVolume = 40;
  kept.effectsVolume = 60;
  kept.controls = ControlScheme::Buttons;
  kept.steeringSensitivity = 120;
  kept.graphicsQuality = GraphicsQuality::Medium;
  kept.rivals = false;
  kept.Write(engine.prefs());
  // Comes after Write, so exactly one key is bad while the others hold valid values. The kind of
  // value may change too, as with text under a volume's key.
  if (c.asInt) engine.prefs().SetInt(c.key, c.intValue);
  else engine.prefs().SetString(c.key, c.stringValue);

  GameSettings read = GameSettings::Read(engine.prefs(), engine.log);
  // Starts from the stored settings and puts the default only in the field whose key was spoiled.
  // For a music volume of 250 that means the default volume, not the nearest limit of 100, with
  // effects still at 60 and sensitivity at 120.
  GameSettings expected = kept;
  const GameSettings d;
  const std::string key = c.key;
  if (key == progress::kMusicVolume) expected.musicVolume = d.musicVolume;
  if (key == progress::kEffectsVolume) expected.effectsVolume = d.effectsVolume;
  if (key == progress::kControls) expected.controls = d.controls;
  if (key == progress::kSteeringSensitivity) expected.steeringSensitivity = d.steeringSensitivity;
  if (key == progress::kGraphicsQuality) expected.graphicsQuality = d.graphicsQuality;
  if (key == progress::kRivals) expected.rivals = d.rivals;
  EXPECT_EQ(read, expected) << "only the bad setting falls back";
  // Has to be an ASSERT: the next line takes the last log line, which needs a log that is not
  // empty.
  ASSERT_EQ(SettingsLines(engine.log), 1);
  EXPECT_NE(engine.log.Lines().back().text.find(key), std::string::npos) << engine.log.Lines().back().text;

  EXPECT_EQ(GameSettings::Read(engine.prefs(), engine.log), expected);
  EXPECT_EQ(SettingsLines(engine.log), 1) << "the default was written back: the next read is clean";
}

// The cases cover the wrong kind of value, numbers out of range and names that do not match
// exactly, case included. Text is refused for a number even when it spells a valid one, as "100"
// does. The first field becomes part of the test's name, so it must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Values, CorruptSettingTest,
    ::testing::Values(CorruptCase{"MusicAsText", progress::kMusicVolume, false, 0, "loud"},
                      CorruptCase{"MusicAbove100", progress::kMusicVolume, true, 250, ""},
                      CorruptCase{"EffectsNegative", progress::kEffectsVolume, true, -1, ""},
                      CorruptCase{"ControlsUnknownName", progress::kControls, false, 0, "Joystick"},
                      CorruptCase{"ControlsLowerCase", progress::kControls, false, 0, "wheel"},
                      CorruptCase{"ControlsAsNumber", progress::kControls, true, 2, ""},
                      CorruptCase{"SensitivityBelowRange", progress::kSteeringSensitivity, true, 10, ""},
                      CorruptCase{"SensitivityAsText", progress::kSteeringSensitivity, false, 0, "100"},
                      CorruptCase{"QualityEmpty", progress::kGraphicsQuality, false, 0, ""},
                      CorruptCase{"RivalsAsText", progress::kRivals, false, 0, "Off"},
                      CorruptCase{"RivalsNeitherOnNorOff", progress::kRivals, true, 2, ""}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.what); });

TEST(GameSettingsTest, ApplyingSetsTheMixersBusVolumes) {
  Engine engine;
  // The engine takes ownership, and the plain pointer kept here is for reading the volumes back.
  // The mixer is added before ApplyStored so that there is one to receive them.
  AudioMixer* mixer = engine.AddSystem(std::make_unique<AudioMixer>(engine, false));
  // Stored volumes are percentages while the mixer's run from 0 to 1, so 25 becomes 0.25 and 70
  // becomes 0.7.
  engine.prefs().SetInt(progress::kMusicVolume, 25);
  engine.prefs().SetInt(progress::kEffectsVolume, 70);
  GameSettings::ApplyStored(engine);
  EXPECT_FLOAT_EQ(mixer->BusVolume(AudioBus::Music), 0.25f);
  EXPECT_FLOAT_EQ(mixer->BusVolume(AudioBus::Effects), 0.7f);
}

TEST(GameSettingsTest, ResetRemovesProgressAndKeepsSettingsAndTheAdsSwitch) {
  Engine engine;
  Prefs& p = engine.prefs();
  GameSettings s;
  // Differs from the default, so a reset that wiped the settings would show in the final read.
  s.musicVolume = 10;
  s.Write(p);
  p.SetString(progress::kAdsEnabled, "No");
  p.SetString(progress::kAdsStatusIsSet, "Yes");
  p.SetInt(progress::kTotalCoin, 900);
  p.SetInt(progress::kCurrentCar, 3);
  // Keys with a number in them, like this one and the best times and runs below, cannot all be
  // covered by a fixed list of names.
  p.SetInt(progress::PurchasedVehicleKey(3), 1);
  p.SetInt(progress::kCurrentLevelNumber, 7);
  p.SetInt(progress::kLevelIndexNumber, 7);
  p.SetInt(progress::BestTimeKey(4), 61000);
  p.SetBlob(progress::BestRunKey(4, 0), {1, 2, 3});
  ResetProgress(p);
  std::vector<std::string> keys;
  for (const Prefs::Entry& e : p.All()) keys.push_back(e.key);
  // The whole list is compared, so a progress key left behind fails as surely as a setting lost.
  // Write stores all seven settings although only the music volume was changed. The order counts:
  // All is expected to give the entries sorted by key.
  EXPECT_EQ(keys, (std::vector<std::string>{"AdsEnabled", "AdsStatusIsSet", "Controls", "Effects_Volume",
                                            "Ghosts", "Graphics_Quality", "Music_Volume", "Rivals", "Steering_Sensitivity"}));
  EXPECT_EQ(GameSettings::Read(p, engine.log), s);
}

class SettingsMenuTest : public testing::FlowTest {
 protected:
  // Runs after FlowTest's constructor has made the engine. The menu pointer belongs to that engine
  // and scene, so a case that calls Reset or loads a scene must fetch it again.
  SettingsMenuTest() {
    scenes().LoadSceneNow(1);
    engine().Step(kDt);
    menu = &Get<Settings_Menu>("Settings Menu");
  }
  std::string Shown(const std::string& row) { return Get<Text>("Canvas/Settings/Card/" + row + " Value").text; }
  Settings_Menu* menu;
};

TEST_F(SettingsMenuTest, EachControlStoresAndShowsItsSettingAndStopsAtItsLimits) {
  Get<Button>("Canvas/Settings Button").Click();
  EXPECT_TRUE(Object("Canvas/Settings").activeSelf());
  struct Press {
    const char* button;
    const char* row;
    const char* shown;
  };
  // The presses form one sequence, each starting from what the earlier ones left: music goes from
  // 80% to 70% and back, and three presses on the rivals switch leave it off. The values read from
  // the store afterwards depend on this order.
  const Press presses[] = {
      {"Music Down", "Music", "70%"},        {"Music Up", "Music", "80%"},
      {"Effects Up", "Effects", "100%"},     {"Effects Down", "Effects", "90%"},
      {"Controls Up", "Controls", "Buttons"}, {"Controls Down", "Controls", "Wheel"},
      {"Controls Down", "Controls", "Gamepad"}, {"Quality Up", "Quality", "High"},
      {"Quality Down", "Quality", "Medium"},
      {"Sensitivity Up", "Sensitivity", "110%"}, {"Rivals Switch", "Rivals", "Off"},
      {"Rivals Switch", "Rivals", "On"},      {"Rivals Switch", "Rivals", "Off"},
  };
  for (const Press& p : presses) {
    Get<Button>(std::string("Canvas/Settings/Card/") + p.button).Click();
    EXPECT_EQ(Shown(p.row), p.shown) << p.button;
  }
  GameSettings s = GameSettings::Read(engine().prefs(), engine().log);
  EXPECT_EQ(s.musicVolume, 80);
  EXPECT_EQ(s.effectsVolume, 90);
  EXPECT_EQ(s.controls, ControlScheme::Gamepad);
  EXPECT_EQ(s.graphicsQuality, GraphicsQuality::Medium);
  EXPECT_EQ(s.steeringSensitivity, 110);
  EXPECT_FALSE(s.rivals);
  // Twenty steps are more than the range needs: sensitivity goes from 110 to 200 in nine steps of
  // ten, music from 80 to 0 in eight, and the remaining calls must change nothing.
  for (int i = 0; i < 20; ++i) menu->Sensitivity_Up();
  for (int i = 0; i < 20; ++i) menu->Music_Down();
  EXPECT_EQ(Shown("Sensitivity"), "200%");
  EXPECT_EQ(Shown("Music"), "0%");
  EXPECT_FLOAT_EQ(AudioMixer::Of(engine()).BusVolume(AudioBus::Music), 0) << "applied at once";
  Get<Button>("Canvas/Settings/Card/Done").Click();
  EXPECT_FALSE(Object("Canvas/Settings").activeSelf());
}

// A stepper stops at each end of its setting, and its button there is shown not interactable
// (a press on it is ignored); the other button of the row goes on.
TEST_F(SettingsMenuTest, SteppersStopAtTheirEndsAndShowIt) {
  menu->Open_Settings();
  struct Row {
    const char* name;
    const char* lowest;
    const char* highest;
  };
  const Row rows[] = {{"Quality", "Low", "High"}, {"Music", "0%", "100%"}, {"Effects", "0%", "100%"},
                      {"Sensitivity", "50%", "200%"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Button& down = Get<Button>(std::string("Canvas/Settings/Card/") + r.name + " Down");
    Button& up = Get<Button>(std::string("Canvas/Settings/Card/") + r.name + " Up");
    // Twenty clicks reach the end from anywhere: the widest row, sensitivity from 50 to 200, takes
    // fifteen steps of ten. The clicks left over land on a button that is already switched off.
    for (int i = 0; i < 20; ++i) up.Click();
    EXPECT_EQ(Shown(r.name), r.highest);
    EXPECT_FALSE(up.interactable);
    EXPECT_TRUE(down.interactable);
    EXPECT_LT(up.gameObject().GetComponentInChildren<Text>()->color.a, 0.5f) << "its caption fades";
    for (int i = 0; i < 20; ++i) down.Click();
    EXPECT_EQ(Shown(r.name), r.lowest);
    EXPECT_FALSE(down.interactable);
    // Leaving the upper end has to switch the other button on again, with its caption back at full
    // strength.
    EXPECT_TRUE(up.interactable);
    EXPECT_EQ(up.gameObject().GetComponentInChildren<Text>()->color.a, 1.0f);
  }
  // The handlers stop there too, whoever calls them.
  menu->Previous_Quality();
  EXPECT_EQ(Shown("Quality"), "Low");
  // The first two calls go from Low through Medium to High; the third must stay there and not wrap
  // round to Low.
  menu->Next_Quality();
  menu->Next_Quality();
  menu->Next_Quality();
  EXPECT_EQ(Shown("Quality"), "High");
}

TEST_F(SettingsMenuTest, TheGhostsSwitchIsOnByDefaultAndTurnsThemOffAndOn) {
  menu->Open_Settings();
  const Text& label = Get<Text>("Canvas/Settings/Card/Ghosts Switch/Label");
  EXPECT_EQ(label.text, "Ghosts: On");
  EXPECT_TRUE(GameSettings::Read(engine().prefs(), engine().log).ghosts);
  Get<Button>("Canvas/Settings/Card/Ghosts Switch").Click();
  EXPECT_EQ(label.text, "Ghosts: Off");
  EXPECT_EQ(engine().prefs().GetInt(progress::kGhosts), 0);
  EXPECT_FALSE(GameSettings::Current(engine()).ghosts);
  Get<Button>("Canvas/Settings/Card/Ghosts Switch").Click();
  EXPECT_EQ(label.text, "Ghosts: On");
  // A stored value that is no switch falls back to on, and says so.
  engine().prefs().SetInt(progress::kGhosts, 7);
  // Read itself repairs the store: the 7 is replaced by 1, the stored form of on, without the menu
  // taking part.
  EXPECT_TRUE(GameSettings::Read(engine().prefs(), engine().log).ghosts);
  EXPECT_EQ(engine().prefs().GetInt(progress::kGhosts), 1) << "the default is written back";
}

TEST_F(SettingsMenuTest, ResetAsksFirstAndOnlyTheConfirmationRemovesProgress) {
  engine().prefs().SetInt(progress::kTotalCoin, 500);
  menu->Open_Settings();
  Get<Button>("Canvas/Settings/Card/Reset").Click();
  EXPECT_TRUE(Object("Canvas/Settings/Confirm").activeSelf());
  EXPECT_EQ(engine().prefs().GetInt(progress::kTotalCoin), 500) << "asking removes nothing";
  Get<Button>("Canvas/Settings/Confirm/Card/Cancel").Click();
  EXPECT_FALSE(Object("Canvas/Settings/Confirm").activeSelf());
  EXPECT_EQ(engine().prefs().GetInt(progress::kTotalCoin), 500);

  menu->Ask_Reset();
  Get<Button>("Canvas/Settings/Confirm/Card/Confirm Reset").Click();
  // Find tells a removed key from a stored 0, which GetInt would report alike.
  EXPECT_EQ(engine().prefs().Find(progress::kTotalCoin), std::nullopt);
  ASSERT_NE(menu->async, nullptr);
  EXPECT_EQ(menu->async->buildIndex(), 1) << "the screen is loaded again to show the fresh state";
}

}  // namespace
}  // namespace tarmac
