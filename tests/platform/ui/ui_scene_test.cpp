// A UI written as a scene file: loaded through the scene manager and used with touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event_system.h"
#include "support/temp_dir.h"

namespace tarmac {
namespace {

// Filled by both probe handlers, so the final comparison checks their order as well as their text.
// It is global because the scene loader creates the probe and the test holds no pointer to it.
std::vector<std::string> said;

class UiSceneProbe : public Behaviour {
 public:
  // std::to_string prints six decimals, so the 1.5 in the scene file is logged as "speed
  // 1.500000".
  void Speed(float f) { said.push_back("speed " + std::to_string(f)); }
  // The kind is logged as its number, so the expected "steer 0" depends on the order of that enum.
  void Steer(PointerEventData e) { said.push_back("steer " + std::to_string(static_cast<int>(e.kind))); }
  static void Describe(TypeInfo<UiSceneProbe>& t) {
    // These names are the second half of a "UiSceneProbe.Speed" call in the scene file; renaming
    // one here breaks the binding there.
    t.Handler("Speed", &UiSceneProbe::Speed).Handler("Steer", &UiSceneProbe::Steer);
  }
};
TARMAC_REGISTER(UiSceneProbe)

TEST(UiSceneTest, AButtonAndAWheelFromASceneFileAnswerTouches) {
  testing::TempDir dir;
  std::string file = dir.Write("menu.json", R"({ "objects": [
    { "name": "Main Camera", "components": [ { "type": "UiSceneProbe" } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [640, 360] },
                                        { "type": "RectTransform" } ],
      "children": [
        { "name": "Wheel", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [80, 80],
              "sizeDelta": [120, 120] },
            { "type": "Image" },
            { "type": "EventTrigger", "pointerDown": [ { "target": "Main Camera", "call": "UiSceneProbe.Steer" } ] } ] },
        { "name": "Info", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                            "sizeDelta": [0, 0] },
                                          { "type": "Image", "color": [0, 0, 0, 0.5] } ],
          "children": [
            { "name": "Ok", "components": [
                { "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                  "anchoredPosition": [-10, 10], "sizeDelta": [80, 40] },
                { "type": "Image" },
                { "type": "Button", "onClick": [
                    { "target": "Main Camera", "call": "UiSceneProbe.Speed", "args": [1.5] },
                    { "target": "Canvas/Info", "call": "GameObject.SetActive", "args": [false] } ] },
                { "type": "Text", "text": "OK", "alignment": "MiddleCenter" } ] } ] }
      ] }
  ] })");
  said.clear();
  Engine engine;
  UiEventSystem::Of(engine);
  SceneManager::Of(engine).LoadSceneFileNow(file);
  engine.Step(0.02);  // 1280x720 at a 640x360 layout: two pixels per unit

  auto* ok = engine.Find("Canvas/Info/Ok")->GetComponent<RectTransform>();
  // The anchor and pivot are both the lower right corner, so that corner sits at (640 - 10, 10) =
  // (630, 10) units. The left edge is 630 - 80 = 550, and doubling gives 1100, 20, 160, 80.
  EXPECT_EQ(ok->ScreenRect(), (Rect{1100, 20, 160, 80}));
  GameObject* wheel = engine.Find("Canvas/Wheel");
  EXPECT_EQ(wheel->transform().position(), (Vector3{160, 160, 0}));

  // The info panel, drawn after the wheel, covers it until its button hides it.
  engine.input.SetTouches({{0, {160, 160}, {}, TouchPhase::Began}});
  engine.Step(0.02);
  // One finger lifts in the frame another lands; the ids keep them apart. (1200, 50) lies inside
  // the button's 1100 to 1260 by 20 to 100.
  engine.input.SetTouches({{0, {160, 160}, {}, TouchPhase::Ended}, {1, {1200, 50}, {}, TouchPhase::Began}});
  engine.Step(0.02);
  engine.input.SetTouches({{1, {1200, 50}, {}, TouchPhase::Ended}});
  engine.Step(0.02);
  EXPECT_FALSE(engine.Find("Canvas/Info"));
  engine.input.SetTouches({{2, {160, 160}, {}, TouchPhase::Began}});
  engine.Step(0.02);
  // Comparing the whole list also proves that the first touch on the wheel was blocked, as it
  // would have put a "steer 0" in front.
  EXPECT_EQ(said, (std::vector<std::string>{"speed 1.500000", "steer 0"}));
  EXPECT_TRUE(engine.log.Lines().empty()) << engine.log.Lines().front().text;
}

}  // namespace
}  // namespace tarmac
