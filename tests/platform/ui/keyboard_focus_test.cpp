// Keyboard navigation of buttons: where the focus starts, how the arrows move it, Enter pressing
// the focused button, and buttons that are covered, switched off or closed away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event_system.h"

namespace tarmac {
namespace {

std::vector<std::string> clicks;

class FocusProbe : public Behaviour {
 public:
  void Clicked(const std::string& name) { clicks.push_back(name); }
  static void Describe(TypeInfo<FocusProbe>& t) { t.Handler("Clicked", &FocusProbe::Clicked); }
};
TARMAC_REGISTER(FocusProbe)

// Three buttons in a row across the middle of a 1280x720 screen and one below the middle one:
//
//        [Left]   [Middle]   [Right]
//                 [Below]
class KeyboardFocusTest : public ::testing::Test {
 protected:
  KeyboardFocusTest() : ui(UiEventSystem::Of(engine)) {
    clicks.clear();
    probe = engine.CreateGameObject("Probe");
    probe->AddComponent<FocusProbe>();
    canvas = engine.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    MakeButton("Left", {240, 330, 200, 60});
    MakeButton("Middle", {540, 330, 200, 60});
    MakeButton("Right", {840, 330, 200, 60});
    MakeButton("Below", {540, 150, 200, 60});
  }
  GameObject* MakeElement(const std::string& name, Rect r) {
    GameObject* g = engine.CreateGameObject(name, &canvas->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = r.min();
    rt->sizeDelta = r.size();
    g->AddComponent<Image>();
    return g;
  }
  void MakeButton(const std::string& name, Rect r) {
    auto* b = MakeElement(name, r)->AddComponent<Button>();
    UiBinding click;
    click.target = probe;
    click.call = "FocusProbe.Clicked";
    click.args = {name};
    b->onClick.push_back(click);
  }
  // Presses the keys, one frame each (no keys: one frame without any), and names the focused
  // button afterwards.
  std::string Press(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      engine.input.PressKey(key);
      engine.Step(0.02);
    }
    if (keys.empty()) engine.Step(0.02);
    Button* f = ui.Focused();
    return f ? f->gameObject().name : "none";
  }

  Engine engine;
  UiEventSystem& ui;
  GameObject* probe = nullptr;
  GameObject* canvas = nullptr;
};

struct Keys {
  const char* name;
  std::vector<std::string> keys;
  const char* focused;
  std::vector<std::string> clicked;
};

TEST_F(KeyboardFocusTest, ArrowsMoveTheFocusAndEnterPressesIt) {
  const Keys cases[] = {
      {"arrows alone start no focus", {"Right", "Up"}, "none", {}},
      {"enter first only focuses the button nearest the centre", {"Return"}, "Middle", {}},
      {"right moves right", {"Return", "Right"}, "Right", {}},
      {"left twice ends at the left", {"Return", "Left", "Left"}, "Left", {}},
      {"down moves below", {"Return", "Down"}, "Below", {}},
      {"up from below comes back", {"Return", "Down", "Up"}, "Middle", {}},
      {"nothing ahead keeps the focus", {"Return", "Up"}, "Middle", {}},
      {"enter presses the focused button", {"Return", "Return", "Right", "Return"}, "Right", {"Middle", "Right"}},
      {"the keypad's enter too", {"Keypad Enter", "Left", "Keypad Enter"}, "Left", {"Left"}},
      {"other keys do nothing", {"Space", "A"}, "none", {}},
  };
  for (const Keys& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh focus for each case: drop it by closing the buttons for a frame.
    canvas->SetActive(false);
    Press({});
    canvas->SetActive(true);
    ASSERT_EQ(ui.Focused(), nullptr);
    clicks.clear();
    EXPECT_EQ(Press(c.keys), c.focused);
    EXPECT_EQ(clicks, c.clicked);
    for (auto* b : engine.FindObjectsOfType<Button>()) EXPECT_EQ(b->focused, b == ui.Focused()) << b->gameObject().name;
  }
}

TEST_F(KeyboardFocusTest, ACoveredButtonIsSkippedAndAClosedOneLosesTheFocus) {
  GameObject* cover = MakeElement("Cover", {820, 300, 260, 120});  // drawn over Right
  EXPECT_EQ(Press({"Return", "Right"}), "Middle");
  cover->SetActive(false);
  EXPECT_EQ(Press({"Right"}), "Right");
  engine.Find("Right")->SetActive(false);
  EXPECT_EQ(Press({}), "none") << "the focus goes with its button";
  engine.input.PressKey("Return");
  engine.Step(0.02);
  EXPECT_TRUE(clicks.empty());
  auto* middle = engine.Find("Middle")->GetComponent<Button>();
  middle->interactable = false;
  EXPECT_EQ(Press({"Return"}), "Below") << "the nearest to the centre that can be pressed";
}

}  // namespace
}  // namespace tarmac
