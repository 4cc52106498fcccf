// A canvas's click sound: every button click on the canvas plays it, including a button deep in
// its panels and one pressed from a script; a nested canvas with a sound of its own plays that
// one instead; a refused click and a canvas without a sound play nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "support/temp_dir.h"

namespace tarmac {
namespace {

constexpr const char* kScene = R"({ "objects": [
  { "name": "Menu", "components": [ { "type": "Canvas", "clickSound": "Menu" }, { "type": "RectTransform" },
                                    { "type": "AudioSource", "clip": "@synth/click", "playOnAwake": false } ],
    "children": [
      { "name": "Play", "components": [ { "type": "RectTransform" }, { "type": "Button" } ] },
      { "name": "Locked", "components": [ { "type": "RectTransform" }, { "type": "Button", "interactable": false } ] },
      { "name": "Panel", "components": [ { "type": "RectTransform" } ], "children": [
        { "name": "Deep", "components": [ { "type": "RectTransform" }, { "type": "Button" } ] } ] },
      { "name": "Popup", "components": [ { "type": "Canvas", "clickSound": "Menu/Popup" }, { "type": "RectTransform" },
                                         { "type": "AudioSource", "clip": "@synth/click", "playOnAwake": false } ],
        "children": [ { "name": "Ok", "components": [ { "type": "RectTransform" }, { "type": "Button" } ] } ] } ] },
  { "name": "Silent", "components": [ { "type": "Canvas" }, { "type": "RectTransform" } ], "children": [
      { "name": "Go", "components": [ { "type": "RectTransform" }, { "type": "Button" } ] } ] } ] })";

struct ClickCase {
  const char* name;
  const char* button;
  bool menuSound;   // the menu canvas's sound plays
  bool popupSound;  // the nested canvas's sound plays
};

class ClickSoundTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickSoundTest, AClickPlaysTheSoundOfTheNearestCanvasThatHasOne) {
  const ClickCase& c = GetParam();
  testing::TempDir dir;
  Engine engine;
  SceneManager::Of(engine).LoadSceneFileNow(dir.Write("menu.json", kScene));
  engine.Step(0.02);
  auto* menu = engine.Find("Menu")->GetComponent<AudioSource>();
  auto* popup = engine.Find("Menu/Popup")->GetComponent<AudioSource>();
  ASSERT_FALSE(menu->isPlaying());
  ASSERT_FALSE(popup->isPlaying());
  engine.Find(c.button)->GetComponent<Button>()->Click();
  EXPECT_EQ(menu->isPlaying(), c.menuSound);
  EXPECT_EQ(popup->isPlaying(), c.popupSound);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ClickSoundTest,
                         ::testing::Values(ClickCase{"OnTheCanvas", "Menu/Play", true, false},
                                           ClickCase{"InAPanel", "Menu/Panel/Deep", true, false},
                                           ClickCase{"NotInteractable", "Menu/Locked", false, false},
                                           ClickCase{"OnANestedCanvas", "Menu/Popup/Ok", false, true},
                                           ClickCase{"OnACanvasWithoutSound", "Silent/Go", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarmac
