// The UI event system lays the canvases out only when something the layout reads has changed:
// a frame with nothing changed runs no pass, and each kind of change runs one that puts the
// elements where a layout from scratch would.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/reflection_json.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_layout.h"

namespace tarmac {
namespace {

// Canvas > Holder (no rect) > Panel > Label, beside scenery the layout has no business with.
struct UiFixture {
  Engine e;
  UiEventSystem* ui = nullptr;
  Canvas* canvas = nullptr;
  GameObject* holder = nullptr;
  RectTransform* panel = nullptr;
  RectTransform* label = nullptr;
  UiFixture() {
    e.screen = {1280, 720};
    ui = &UiEventSystem::Of(e);
    GameObject* root = e.CreateGameObject("Canvas");
    canvas = root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>();
    holder = e.CreateGameObject("Holder", &root->transform());
    GameObject* p = e.CreateGameObject("Panel", &holder->transform());
    panel = p->AddComponent<RectTransform>();
    panel->sizeDelta = {400, 200};
    p->AddComponent<Image>();
    GameObject* l = e.CreateGameObject("Label", &p->transform());
    label = l->AddComponent<RectTransform>();
    label->anchorMin = {0, 0};
    label->anchorMax = {0, 0};
    label->sizeDelta = {50, 20};
    l->AddComponent<Text>()->text = "0";
    for (int i = 0; i < 20; ++i) e.CreateGameObject("Rock " + std::to_string(i));
    e.Step(1.0 / 60);
  }
  Rect LaidOut(const RectTransform& r) const {
    const nlohmann::json j = ReadField(const_cast<RectTransform&>(r), "screenRect");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  }
};

void ExpectSameRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

TEST(LayoutChanges, AFrameWithNothingChangedRunsNoPass) {
  UiFixture f;
  const long passes = f.ui->layoutPasses();
  // The label's text and the image's colour change what is drawn, not where.
  f.label->GetComponent<Text>()->text = "123";
  f.panel->GetComponent<Image>()->color = Color::red();
  f.holder->transform().SetLocalPosition(f.holder->transform().localPosition());
  for (int i = 0; i < 5; ++i) f.e.Step(1.0 / 60);
  EXPECT_EQ(f.ui->layoutPasses(), passes);
}

struct ChangeCase {
  const char* name;
  std::function<void(UiFixture&)> change;
};

class LayoutChangesTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(LayoutChangesTest, EachChangeIsLaidOutAsFromScratch) {
  UiFixture f;
  const long passes = f.ui->layoutPasses();
  GetParam().change(f);
  f.e.Step(1.0 / 60);
  EXPECT_GT(f.ui->layoutPasses(), passes);
  // Where the fields now put them, found without the pass.
  ExpectSameRect(f.LaidOut(*f.panel), f.panel->ScreenRect(), "panel");
  ExpectSameRect(f.LaidOut(*f.label), f.label->ScreenRect(), "label");
  const Vector2 centre = f.label->ScreenRect().center();
  EXPECT_NEAR(f.label->transform().position().x, centre.x, 1e-3f);
  EXPECT_NEAR(f.label->transform().position().y, centre.y, 1e-3f);
  // And one more frame settles: nothing changed since.
  const long after = f.ui->layoutPasses();
  f.e.Step(1.0 / 60);
  EXPECT_EQ(f.ui->layoutPasses(), after);
}

const ChangeCase kChanges[] = {
    {"AnchoredPosition", [](UiFixture& f) { f.panel->anchoredPosition = {30, -10}; }},
    {"SizeDelta", [](UiFixture& f) { f.panel->sizeDelta = {600, 100}; }},
    {"Anchors",
     [](UiFixture& f) {
       f.label->anchorMin = {1, 1};
       f.label->anchorMax = {1, 1};
     }},
    {"Pivot", [](UiFixture& f) { f.label->pivot = {0, 0}; }},
    {"TransformMovedByAScript",
     [](UiFixture& f) { f.label->transform().SetLocalPosition(f.label->transform().localPosition() + Vector3{7, 3, 0}); }},
    {"ParentWithoutRectMoved", [](UiFixture& f) { f.holder->transform().SetLocalPosition({25, 0, 0}); }},
    {"ScreenSize", [](UiFixture& f) { f.e.screen = {720, 1280}; }},
    {"CanvasMatchMode", [](UiFixture& f) { f.canvas->screenMatchMode = ScreenMatchMode::Shrink; }},
    {"CanvasReference", [](UiFixture& f) { f.canvas->referenceResolution = {640, 360}; }},
    {"SetThroughTheReflection",
     [](UiFixture& f) {
       SceneObjectResolver refs(f.e);
       WriteField(*f.panel, "anchoredPosition", nlohmann::json::array({-40, 15}), refs);
     }},
    {"Reparented", [](UiFixture& f) { f.label->transform().SetParent(&f.canvas->transform(), false); }},
    {"ElementAdded",
     [](UiFixture& f) {
       auto* r = f.e.CreateGameObject("New", &f.panel->transform())->AddComponent<RectTransform>();
       r->anchoredPosition = {5, 5};
     }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, LayoutChangesTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// What the kept layout hands the pointer routing follows the hierarchy: a panel switched off
// or on, a canvas put over or under it by its order, or disabled.
TEST(LayoutChanges, PressesFollowActivationEnablingAndOrder) {
  UiFixture f;
  const Vector2 at = f.panel->ScreenRect().center();
  auto hit = [&]() -> std::string {
    f.e.Step(1.0 / 60);
    GameObject* g = f.ui->HitTest(at);
    return g ? g->name : "nothing";
  };
  EXPECT_EQ(hit(), "Panel");
  f.panel->gameObject().SetActive(false);
  EXPECT_EQ(hit(), "nothing");
  f.panel->gameObject().SetActive(true);
  EXPECT_EQ(hit(), "Panel");

  GameObject* cover = f.e.CreateGameObject("Cover");
  auto* over = cover->AddComponent<Canvas>();
  cover->AddComponent<RectTransform>();
  GameObject* sheet = f.e.CreateGameObject("Sheet", &cover->transform());
  auto* r = sheet->AddComponent<RectTransform>();
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->sizeDelta = {0, 0};
  sheet->AddComponent<Image>();
  EXPECT_EQ(hit(), "Sheet");
  over->sortingOrder = -1;
  EXPECT_EQ(hit(), "Panel");
  over->sortingOrder = 1;
  EXPECT_EQ(hit(), "Sheet");
  over->SetEnabled(false);
  EXPECT_EQ(hit(), "Panel");
}

}  // namespace
}  // namespace tarmac
