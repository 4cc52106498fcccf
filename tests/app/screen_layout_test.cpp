// Every scene under content/ that has a canvas keeps its controls on screen and apart at the
// shapes a player's screen may have: 16:9, 19.5:9, 4:3 and portrait. A control is a Button or
// an EventTrigger; it is reachable when a press at its centre goes to it. Every active control
// must lie inside the screen, and no two reachable controls may overlap. Each panel that opens
// over the screen (an inactive object with a picture that takes presses and controls inside) is
// checked open too, one at a time, with the panels inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cctype>

#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_layout.h"
#include "support/content_files.h"

namespace tarmac {
namespace {

namespace fs = std::filesystem;

struct ScreenSize {
  const char* name;
  int width, height;
};
constexpr ScreenSize kSizes[] = {
    {"1280x720", 1280, 720}, {"2400x1080", 2400, 1080}, {"1024x768", 1024, 768}, {"portrait 720x1280", 720, 1280}};

// The scenes that may hold a canvas: those that name one anywhere. The test itself looks for the
// canvas in the loaded scene.
std::vector<std::string> ScenesWithACanvas() {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(TARMAC_SOURCE_DIR) / "content")) {
    if (entry.path().extension() != ".json") continue;
    const std::string text = testing::ReadFileText(entry.path().string());
    if (text.find("\"Canvas\"") != std::string::npos && testing::HasTopLevelKey(text, "objects"))
      out.push_back(entry.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool IsControl(const GameObject& g) {
  for (auto& c : g.components()) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b && b->enabled() && (dynamic_cast<Button*>(b) || dynamic_cast<EventTrigger*>(b))) return true;
  }
  return false;
}

bool HoldsControls(GameObject& g) {
  if (IsControl(g)) return true;
  for (Transform* t : g.transform().children())
    if (HoldsControls(t->gameObject())) return true;
  return false;
}

// Where a press at `point` ends up: the nearest control from the element hit up its parents.
const GameObject* PressTarget(const std::vector<UiElement>& elements, Vector2 point) {
  GameObject* hit = HitTest(elements, point);
  if (!hit) return nullptr;
  if (EventTrigger* t = PointerTargetOf(*hit)) return &t->gameObject();
  if (Button* b = ClickTargetOf(*hit)) return &b->gameObject();
  return nullptr;
}

float Overlap(const Rect& a, const Rect& b) {
  float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

class ScreenLayoutTest : public ::testing::TestWithParam<std::string> {
 protected:
  void Check(const ScreenSize& size, const std::string& state) {
    const std::vector<UiElement> elements = LayoutCanvases(engine);
    const Rect screen{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
    std::vector<const UiElement*> reachable;
    for (const UiElement& e : elements) {
      if (!IsControl(*e.object)) continue;
      const Rect& r = e.screenRect;
      const std::string where = e.object->Path() + " at " + size.name + " with " + state;
      EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= screen.width + 0.5f &&
                  r.y + r.height <= screen.height + 0.5f)
          << where << " lies outside the screen: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
      if (PressTarget(elements, r.center()) == e.object) reachable.push_back(&e);
    }
    for (std::size_t i = 0; i < reachable.size(); ++i)
      for (std::size_t j = i + 1; j < reachable.size(); ++j)
        EXPECT_LE(Overlap(reachable[i]->screenRect, reachable[j]->screenRect), 1.0f)
            << reachable[i]->object->Path() << " overlaps " << reachable[j]->object->Path() << " at " << size.name
            << " with " << state;
  }

  // A closed panel: an inactive object under an open parent, with a picture that takes presses
  // (it opens over what is under it) and controls inside.
  static bool IsClosedPanel(GameObject& g) {
    if (g.activeSelf() || !g.transform().parent() || !g.transform().parent()->gameObject().activeInHierarchy()) return false;
    auto* image = g.GetComponent<Image>();
    return image && image->enabled() && image->raycastTarget && HoldsControls(g);
  }

  // Opens each closed panel in turn, checks, and goes on inside it.
  void CheckPanels(const ScreenSize& size, const std::string& state, int depth) {
    if (depth > 3) return;
    for (GameObject* g : engine.AllObjects()) {
      if (!IsClosedPanel(*g)) continue;
      g->SetActive(true);
      const std::string opened = state + " " + g->Path() + " open";
      Check(size, opened);
      CheckPanels(size, opened, depth + 1);
      g->SetActive(false);
    }
  }

  Engine engine;
};

TEST_P(ScreenLayoutTest, ControlsStayOnScreenAndApartAtEveryShape) {
  SceneManager& scenes = SceneManager::Of(engine);
  scenes.LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
  scenes.LoadSceneFileNow(GetParam());
  engine.Step(1.0 / 60);  // the start callbacks set the screen's first state
  if (engine.FindObjectsOfType<Canvas>(true).empty()) GTEST_SKIP() << "the scene names a canvas but has none";
  for (const ScreenSize& size : kSizes) {
    engine.screen = {size.width, size.height};
    Check(size, "the first frame");
    CheckPanels(size, "the first frame", 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Content, ScreenLayoutTest, ::testing::ValuesIn(ScenesWithACanvas()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           fs::path p(info.param);
                           std::string name = p.parent_path().filename().string() + "_" + p.stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace tarmac
