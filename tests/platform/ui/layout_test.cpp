// Canvas scaling, element rects, and the transforms of UI objects kept at their rects' centres.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/reflection_json.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_layout.h"

namespace tarmac {
namespace {

// Compares within an absolute 1e-3, because wanted rects such as 853.376 come out of float
// products and are not exact. The label tells which case failed, since the loops call this many
// times.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// Checks z as well as x and y: the layout pass places UI transforms on the plane z = 0, with x and
// y in screen pixels.
void ExpectAt(const Transform& t, Vector2 p, const std::string& what) {
  EXPECT_NEAR(t.position().x, p.x, 1e-3f) << what;
  EXPECT_NEAR(t.position().y, p.y, 1e-3f) << what;
  EXPECT_NEAR(t.position().z, 0.0f, 1e-3f) << what;
}

// A screen size and match value with the pixels per unit they must give, for a canvas left at its
// 1280x720 reference resolution.
struct ScaleCase {
  float width, height, match, scale;
};

// The scale is (width / 1280)^(1 - match) * (height / 720)^match. For 2560x720 at match 0.25 that
// is 2^0.75 * 1^0.25 = 1.6818, where a linear blend of 2 and 1 would give 1.75. Halving one side
// and doubling it therefore weigh the same.
TEST(CanvasTest, ScaleFactorBlendsWidthAndHeightLogarithmically) {
  const ScaleCase cases[] = {
      {1280, 720, 0.5f, 1},       {2560, 1440, 0.5f, 2},     {1920, 1080, 0, 1.5f},
      {640, 720, 0, 0.5f},        {640, 720, 1, 1},          {640, 720, 0.5f, 0.70710678f},
      {1280, 1440, 0.5f, 1.41421356f}, {2560, 720, 0.25f, 1.68179283f},
      {640, 720, 3, 1},           {640, 720, -1, 0.5f},      // match is clamped to 0..1
      {0, 720, 0.5f, 1},          {1280, -5, 0.5f, 1},       // no screen: one unit per pixel
  };
  Engine engine;
  auto* canvas = engine.CreateGameObject("Canvas")->AddComponent<Canvas>();
  canvas->screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  for (const auto& c : cases) {
    // The screen changes under the same canvas with no frame stepped in between, so scaleFactor
    // has to work from the current screen size rather than from one kept since an earlier call.
    engine.screen = {static_cast<int>(c.width), static_cast<int>(c.height)};
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.width << "x" << c.height << " match " << c.match;
  }
  // A reference resolution with a zero side has no usable ratio, so the scale falls back to 1, as
  // it does for a screen with no size.
  EXPECT_EQ(Canvas::ScaleFactorFor({0, 720}, 0.5f, 1280, 720), 1.0f);
}

struct FitCase {
  const char* screenName;
  float width, height;
};

// Expand keeps the whole reference rect on any screen, so what is anchored to its edges stays
// visible; Shrink covers the screen with it. Checked on landscape, wide, square-ish and
// portrait screens.
TEST(CanvasTest, ExpandFitsTheReferenceRectAndShrinkCoversTheScreen) {
  // On 2400x1080 the side ratios are 1.875 and 1.5. Expand takes the smaller, giving 1600x720
  // units; Shrink takes the larger, giving 1280x576. On 1024x768 the width ratio 0.8 is the
  // smaller, so Expand gives 1280x960.
  const FitCase cases[] = {
      {"16:9", 1280, 720}, {"19.5:9", 2400, 1080}, {"4:3", 1024, 768}, {"portrait", 720, 1280}, {"strip", 3000, 400},
  };
  Engine engine;
  auto* canvas = engine.CreateGameObject("Canvas")->AddComponent<Canvas>();
  for (const auto& c : cases) {
    engine.screen = {static_cast<int>(c.width), static_cast<int>(c.height)};
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    Rect units = canvas->CanvasRect();
    EXPECT_GE(units.width, 1280 - 1e-2f) << c.screenName;
    EXPECT_GE(units.height, 720 - 1e-2f) << c.screenName;
    // One side has to match the reference exactly. Without this check, a scale that is too small
    // would still pass the two lower bounds above, with needless room on both sides.
    EXPECT_TRUE(std::abs(units.width - 1280) < 1e-2f || std::abs(units.height - 720) < 1e-2f) << c.screenName;
    canvas->screenMatchMode = ScreenMatchMode::Shrink;
    units = canvas->CanvasRect();
    EXPECT_LE(units.width, 1280 + 1e-2f) << c.screenName;
    EXPECT_LE(units.height, 720 + 1e-2f) << c.screenName;
  }
  EXPECT_EQ(Canvas::ScaleFactorFor({1280, 0}, ScreenMatchMode::Expand, 0.5f, 1280, 720), 1.0f);
}

// Holds a canvas with a RectTransform and no children; each test adds its own. Where a test checks
// rects under the canvas, its screen is 16:9 like the reference, so both side ratios agree and the
// expected scale does not hang on the match mode.
class LayoutTest : public ::testing::Test {
 protected:
  LayoutTest() {
    GameObject* g = engine.CreateGameObject("Canvas");
    canvas = g->AddComponent<Canvas>();
    canvasRect = g->AddComponent<RectTransform>();
  }
  // The new element keeps the RectTransform defaults, which several tests rely on: anchors and
  // pivot at the middle and a size of 100x100.
  RectTransform* Element(const char* name, Transform* parent) {
    return engine.CreateGameObject(name, parent)->AddComponent<RectTransform>();
  }
  Engine engine;
  Canvas* canvas;
  RectTransform* canvasRect;
};

// Inputs for one element directly under the canvas, and the rect they must give as x, y, width,
// height, measured from the lower-left corner with y going up.
struct RectCase {
  const char* what;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect want;  // at 1280x720, one pixel per unit
};

TEST_F(LayoutTest, ElementRectsFollowAnchorsPivotAndSize) {
  // Size is the anchor span times the parent's size, plus sizeDelta; the pivot then sits at the
  // same fraction of the anchor span, moved by anchoredPosition. For "stretched inset" the size is
  // 1280 - 20 by 720 - 40, and the centre stays at (640, 360), so the lower-left corner is (640 -
  // 630, 360 - 340) = (10, 20). With the pivot in the corner, the same size starts at (5, 5)
  // instead.
  const RectCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {590, 310, 100, 100}},
      {"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 100}, {600, 290, 100, 100}},
      {"pivot low-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {640, 360, 100, 50}},
      {"pivot top-right", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {0, 0}, {100, 50}, {540, 310, 100, 50}},
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
      {"stretched inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1260, 680}},
      {"stretched inset, pivot corner", {0, 0}, {1, 1}, {0, 0}, {5, 5}, {-20, -40}, {5, 5, 1260, 680}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 80}, {0, 10, 1280, 80}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 50}, {1070, 660, 200, 50}},
      {"right third", {0.6667f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {853.376f, 0, 426.624f, 720}},
  };
  RectTransform* e = Element("E", &canvasRect->transform());
  // The second round uses a 2560x1440 screen, where a unit is two pixels, so offsets and sizes
  // must both double: "offset" goes from (600, 290, 100, 100) to (1200, 580, 200, 200).
  for (float scale : {1.0f, 2.0f}) {
    engine.screen = {static_cast<int>(1280 * scale), static_cast<int>(720 * scale)};
    ExpectRect(canvasRect->ScreenRect(), {0, 0, 1280 * scale, 720 * scale}, "canvas");
    for (const auto& c : cases) {
      // One element serves all cases, so each of the five fields is written every time; one left
      // out would carry over from the case before.
      e->anchorMin = c.anchorMin;
      e->anchorMax = c.anchorMax;
      e->pivot = c.pivot;
      e->anchoredPosition = c.anchoredPosition;
      e->sizeDelta = c.sizeDelta;
      ExpectRect(e->ScreenRect(), c.want.Scaled(scale), std::string(c.what) + " x" + std::to_string(scale));
    }
  }
}

TEST_F(LayoutTest, NestedRectsAreLaidOutInsideTheirParents) {
  engine.screen = {1920, 1080};  // 1.5 pixels per unit
  RectTransform* panel = Element("Panel", &canvasRect->transform());
  panel->anchorMin = {0, 0};
  panel->anchorMax = {1, 1};
  panel->sizeDelta = {-200, -100};  // (100, 50, 1080, 620) in units
  // An object without a RectTransform in between passes its parent's rect through.
  GameObject* group = engine.CreateGameObject("Group", &panel->transform());
  RectTransform* badge = Element("Badge", &group->transform());
  // Both anchors and the pivot are at the panel's lower-right corner, (1180, 50) in units. Moved
  // by (-10, 10), the badge's right edge is at 1170 and its bottom at 60, so a 60 wide badge
  // starts at x = 1110.
  badge->anchorMin = badge->anchorMax = {1, 0};
  badge->pivot = {1, 0};
  badge->anchoredPosition = {-10, 10};
  badge->sizeDelta = {60, 40};
  RectTransform* fill = Element("Fill", &badge->transform());
  // Spans the left half of the badge through its anchors alone: half of 60 is 30 units wide, at
  // the badge's full height of 40.
  fill->anchorMin = {0, 0};
  fill->anchorMax = {0.5f, 1};
  fill->sizeDelta = {0, 0};

  ExpectRect(panel->ScreenRect(), Rect{100, 50, 1080, 620}.Scaled(1.5f), "panel");
  ExpectRect(badge->ScreenRect(), Rect{1110, 60, 60, 40}.Scaled(1.5f), "badge");
  ExpectRect(fill->ScreenRect(), Rect{1110, 60, 30, 40}.Scaled(1.5f), "fill");

  // The layout pass gives the same rects, in drawing order, and moves the transforms there.
  std::vector<UiElement> drawn = LayoutCanvases(engine);
  // Canvas, panel, badge and fill make four. The group has no rect and takes no entry, which is
  // why the badge is at index 2. The assertion stops the test before a shorter list is indexed.
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[2].rect, badge);
  ExpectRect(drawn[2].screenRect, badge->ScreenRect(), "badge, laid out");
  ExpectAt(canvasRect->transform(), {960, 540}, "canvas");
  // The transform belongs at the rect's centre in pixels, not at its pivot: the badge's pivot is
  // its lower-right corner, yet its transform goes to (1140, 80) * 1.5 = (1710, 120).
  ExpectAt(badge->transform(), badge->ScreenCenter(), "badge");
  ExpectAt(fill->transform(), fill->ScreenCenter(), "fill");
}

TEST_F(LayoutTest, WithoutACanvasAnElementIsLaidOutAgainstTheScreen) {
  engine.screen = {800, 600};
  RectTransform* loose = engine.CreateGameObject("Loose")->AddComponent<RectTransform>();
  // Anchored to the screen's upper-right corner with a centred pivot, the 100x100 rect straddles
  // that corner and starts at (750, 550). One unit is one pixel here, although the scene does hold
  // a canvas.
  loose->anchorMin = loose->anchorMax = {1, 1};
  ExpectRect(loose->ScreenRect(), {750, 550, 100, 100}, "loose");
  EXPECT_EQ(loose->rootCanvas(), nullptr);
  // The loose element is left out of the drawing list, but the same pass still moves its transform
  // to its rect's centre, as the next check shows.
  EXPECT_TRUE(LayoutCanvases(engine).size() == 1u);  // only the canvas itself is drawn
  ExpectAt(loose->transform(), {800, 600}, "loose");
}

TEST_F(LayoutTest, EachFrameTheTransformsFollowTheRectsAndKeepTheirRotation) {
  // The returned system is not used; the call puts it into the engine before the first Step. This
  // test never calls LayoutCanvases itself and relies on Step to lay out.
  UiEventSystem::Of(engine);
  RectTransform* wheel = Element("Wheel", &canvasRect->transform());
  wheel->anchorMin = wheel->anchorMax = {0, 0};
  wheel->anchoredPosition = {200, 150};
  wheel->sizeDelta = {240, 240};
  RectTransform* grip = Element("Grip", &wheel->transform());
  // The grip is anchored to the wheel's middle, so its centre is (200, 150) + (0, 90) = (200,
  // 240).
  grip->anchoredPosition = {0, 90};
  grip->sizeDelta = {40, 40};
  engine.Step(0.02);
  ExpectAt(wheel->transform(), {200, 150}, "wheel");
  ExpectAt(grip->transform(), {200, 240}, "grip");

  // Turning the wheel turns its children with it until the next pass puts them back in their
  // (unrotated) rects; the wheel keeps its rotation.
  wheel->transform().SetRotation(Quaternion::AngleAxis(90, {0, 0, 1}));
  // Before the next pass the quarter turn has swung the grip from above the wheel to its left, at
  // (110, 150). The pass must not take that for a move of the grip, or its anchored position would
  // change.
  wheel->anchoredPosition = {400, 150};
  engine.Step(0.02);
  ExpectAt(wheel->transform(), {400, 150}, "moved wheel");
  ExpectAt(grip->transform(), {400, 240}, "grip of the turned wheel");
  EXPECT_NEAR(wheel->transform().eulerAngles().z, 90.0f, 1e-3f);
  EXPECT_EQ(grip->anchoredPosition, (Vector2{0, 90}));  // following the parent is not a move
}

TEST_F(LayoutTest, MovingAnElementsTransformMovesItsAnchoredPosition) {
  engine.screen = {2560, 1440};  // two pixels per unit
  RectTransform* coin = Element("Coin", &canvasRect->transform());
  RectTransform* shine = Element("Shine", &coin->transform());
  // The first pass puts the transforms in their places. The move below is a departure from that
  // place, so without this pass there would be nothing to measure it against.
  LayoutCanvases(engine);
  ExpectAt(coin->transform(), {1280, 720}, "coin");

  coin->transform().SetPosition({1380, 620, 0});  // a fly-in effect moving it in pixels
  LayoutCanvases(engine);
  // The transform moved by (100, -100) pixels, which at two pixels per unit is (50, -50) units.
  // The rect takes over the move instead of pulling the transform back.
  EXPECT_NEAR(coin->anchoredPosition.x, 50, 1e-3f);
  EXPECT_NEAR(coin->anchoredPosition.y, -50, 1e-3f);
  ExpectAt(coin->transform(), {1380, 620}, "coin after the move");
  ExpectAt(shine->transform(), {1380, 620}, "its child");
  // The child was carried along by its parent, so its own offset stays zero; adding the move there
  // too would shift it twice.
  EXPECT_EQ(shine->anchoredPosition, Vector2::zero());

  // Re-parenting keeps the world position, and is not taken for a move.
  RectTransform* shelf = Element("Shelf", &canvasRect->transform());
  // 300 units to the left is 600 pixels, so the shelf's centre is at 1280 - 600 = 680. The pass
  // that follows moves its transform there before anything is hung on it.
  shelf->anchoredPosition = {-300, 0};
  LayoutCanvases(engine);
  // Right after this the child is still at (1380, 620), 700 pixels right of the shelf and 100
  // below it. Read as a move, that would give an anchored position of (350, -50); instead the
  // offset stays zero and the next pass brings the child to the shelf.
  shine->transform().SetParent(&shelf->transform());
  LayoutCanvases(engine);
  EXPECT_EQ(shine->anchoredPosition, Vector2::zero());
  ExpectAt(shine->transform(), {680, 720}, "shine on the shelf");
}

// Scenes and WriteField reach types and fields by these strings, so renaming a registered field
// breaks whatever was written with the old name even though the C++ still compiles.
TEST(UiComponentsTest, SceneFieldsAreRegisteredUnderTheirNames) {
  const std::pair<const char*, std::vector<const char*>> types[] = {
      {"Canvas", {"referenceResolution", "screenMatchMode", "matchWidthOrHeight", "sortingOrder"}},
      {"RectTransform", {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"}},
      {"Text", {"text", "color", "fontSize", "alignment"}},
      {"Image", {"color", "sprite", "raycastTarget"}},
      {"Slider", {"value", "minValue", "maxValue"}},
      {"Button", {"interactable", "onClick"}},
      {"EventTrigger", {"pointerDown", "drag", "endDrag"}},
      {"TextMesh", {"text", "color", "characterSize", "anchor"}},
  };
  for (const auto& [name, fields] : types) {
    const TypeDescription* t = TypeRegistry::Find(name);
    // Stops the test on an unknown type, since the checks after it read through the pointer.
    ASSERT_NE(t, nullptr) << name;
    EXPECT_TRUE(t->create) << name;
    for (const char* f : fields) EXPECT_NE(t->FindField(f), nullptr) << name << "." << f;
  }
}

TEST(UiComponentsTest, AlignmentsAreReadByName) {
  Engine engine;
  SceneObjectResolver refs(engine);
  GameObject* g = engine.CreateGameObject("Label");
  // Adds the component through its type description instead of a template argument, so only a
  // Component pointer comes back and the enum has to be checked through a cast.
  Component* text = g->AddComponent(*TypeRegistry::Find("Text"));
  WriteField(*text, "alignment", "LowerRight", refs);
  EXPECT_EQ(static_cast<Text*>(text)->alignment, TextAlignment::LowerRight);
  // Reading gives the name back rather than the enum's number, so a value that is read can be
  // written again.
  EXPECT_EQ(ReadField(*text, "alignment"), "LowerRight");
  Component* mesh = g->AddComponent(*TypeRegistry::Find("TextMesh"));
  WriteField(*mesh, "anchor", "MiddleCenter", refs);
  EXPECT_EQ(ReadField(*mesh, "anchor"), "MiddleCenter");
  try {
    // "Middle" is only the beginning of valid names such as MiddleCenter, and a partial name must
    // be refused. The exception is caught by hand so that its exact text can be checked;
    // ADD_FAILURE covers the case where nothing is thrown.
    WriteField(*text, "alignment", "Middle", refs);
    ADD_FAILURE();
  } catch (const FieldError& e) {
    EXPECT_STREQ(e.what(), "unknown TextAlignment value 'Middle'");
  }
}

TEST(SliderTest, ValueIsClampedAndStretchesTheFill) {
  Engine engine;
  SceneObjectResolver refs(engine);
  GameObject* g = engine.CreateGameObject("Loading Bar");
  auto* slider = g->AddComponent<Slider>();
  auto* fill = engine.CreateGameObject("Fill", &g->transform())->AddComponent<RectTransform>();
  slider->fillRect = fill;
  // Each pair is the value set and the value kept in the default 0 to 1 range. NaN needs a case of
  // its own because every ordering comparison with it is false, so a clamp built on comparisons
  // alone can let it through; it must end as 0.
  const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {1.5f, 1}, {-2, 0}, {std::nanf(""), 0}};
  for (auto [set, want] : cases) {
    slider->SetValue(set);
    EXPECT_EQ(slider->value, want) << set;
    EXPECT_EQ(fill->anchorMax.x, want) << set;
    // A new RectTransform has its anchors in the middle, so the slider has to set the left one
    // too; otherwise the fill would not grow from the left edge.
    EXPECT_EQ(fill->anchorMin.x, 0.0f);
  }
  slider->maxValue = 10;
  slider->SetValue(5);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
  // Writing the field by name must be held to the range as SetValue is: 12 with a maximum of 10 is
  // kept as 10.
  WriteField(*slider, "value", 12, refs);  // set by name while playing
  EXPECT_EQ(slider->value, 10);
}

}  // namespace
}  // namespace tarmac
