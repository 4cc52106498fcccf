// The UI drawn over the world: elements where their rects (and hit testing) say, in hierarchy
// order, buttons' looks, bars, and text placed and measured with the game's font.
#include <gtest/gtest.h>

#include "../render/render_fixture.h"
#include "platform/gui/ui_layer.h"
#include "platform/render/font.h"
#include "platform/render/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"

namespace tarmac {
namespace {

// A function that returns a value cannot use ASSERT_NE, so a missing font is only recorded here
// and null is returned. Callers check again before using it.
std::shared_ptr<Font> GameFont() {
  std::string error;
  auto f = Font::Default(&error);
  EXPECT_NE(f, nullptr) << error;
  return f;
}

TEST(Font, TextWidthGrowsWithTheStringAndTheSize) {
  auto font = GameFont();
  ASSERT_NE(font, nullptr);
  float previous = 0;
  // Each string extends the one before, so the width must grow strictly. The empty one only sets
  // the starting width.
  for (std::string s : {"", "L", "La", "Lap", "Lap 2", "Lap 2/3"}) {
    float w = font->MeasureWidth(s, 20);
    if (!s.empty()) {
      EXPECT_GT(w, previous) << s;
    }
    previous = w;
  }
  EXPECT_EQ(font->MeasureWidth("", 20), 0);
  // Width is proportional to size, give or take half a pixel.
  EXPECT_NEAR(font->MeasureWidth("Lap 2/3", 40), 2 * font->MeasureWidth("Lap 2/3", 20), 0.5f);
  EXPECT_GT(font->MeasureWidth("WWW", 20), font->MeasureWidth("iii", 20)) << "proportional, not fixed width";
  EXPECT_GT(font->LineHeight(20), 20);
}

TEST(Font, SmallTextIsDrawnFromABakeOfItsOwnSize) {
  auto font = GameFont();
  ASSERT_NE(font, nullptr);
  // BakeFor gives an index into the font's bakes, so equal indices mean the same bake. A size of
  // 9.2 rounds to 9 and must not make another one.
  int nine = font->BakeFor(9);
  EXPECT_EQ(font->bake(nine).size, 9);
  EXPECT_EQ(font->BakeFor(9.2f), nine) << "whole pixel sizes";
  EXPECT_EQ(font->bake(font->BakeFor(14)).size, 14);
  // Large sizes share one bake instead of each getting its own, so 48 and 500 give the same index.
  EXPECT_EQ(font->BakeFor(48), font->largeBake());
  EXPECT_EQ(font->BakeFor(500), font->largeBake());
  // The layout records which bake its glyphs come from, and it must be the one chosen for the size
  // asked for.
  EXPECT_EQ(LayOutText(*font, "Lap", 9, {0, 0, 100, 20}, TextAlignment::UpperLeft).bake, nine);
}

TEST(Font, DecodesUtf8AndStandsInForBadBytes) {
  std::string_view s = "a\xC3\xA9\xE2\x82\xAC\xFFz";  // a, e acute, euro sign, a stray byte, z
  // Each call moves i past what it decoded: to 1, 3, 6, 7 and then 8, the end of the string.
  std::size_t i = 0;
  EXPECT_EQ(Font::NextCodepoint(s, i), 'a');
  EXPECT_EQ(Font::NextCodepoint(s, i), 0xE9u);
  EXPECT_EQ(Font::NextCodepoint(s, i), 0x20ACu);
  // The byte 0xFF can never occur in UTF-8. It reads as U+FFFD, the replacement character, and
  // costs one byte, so the z after it survives.
  EXPECT_EQ(Font::NextCodepoint(s, i), 0xFFFDu);
  EXPECT_EQ(Font::NextCodepoint(s, i), 'z');
  EXPECT_EQ(i, s.size());
  std::string_view cut = "\xC3";  // a sequence cut short
  i = 0;
  EXPECT_EQ(Font::NextCodepoint(cut, i), 0xFFFDu);
  // The index still moves on after a broken sequence, so a loop over the text comes to an end.
  EXPECT_EQ(i, 1u);
}

TEST(Font, MissingFileIsAnErrorNamingIt) {
  std::string error;
  EXPECT_EQ(Font::Load("no/such/font.ttf", &error), nullptr);
  EXPECT_NE(error.find("no/such/font.ttf"), std::string::npos) << error;
}

TEST(TextLayout, WrapsAtSpacesToTheBoxWidth) {
  auto font = GameFont();
  ASSERT_NE(font, nullptr);
  const Rect2D box{0, 0, 120, 200};
  TextLayout one = LayOutText(*font, "Tap to start", 16, box, TextAlignment::UpperLeft);
  EXPECT_EQ(one.lines, 1);
  TextLayout many = LayOutText(*font, "Collect every coin on the track before the timer runs out", 16, box,
                               TextAlignment::UpperLeft);
  EXPECT_GT(many.lines, 2);
  EXPECT_LE(many.width, box.width);
  // A glyph's quad may reach a little past its advance, so the quads get 2 pixels of slack that
  // the measured width does not.
  for (const GlyphQuad& q : many.glyphs) EXPECT_LE(q.rect.x + q.rect.width, box.width + 2);
  // A newline breaks the line even where both words would fit side by side.
  EXPECT_EQ(LayOutText(*font, "one\ntwo", 16, box, TextAlignment::UpperLeft).lines, 2);
  // The last argument turns wrapping off, so the text stays on one line though the box is far too
  // narrow.
  EXPECT_EQ(LayOutText(*font, "Collect every coin", 16, {0, 0, 20, 50}, TextAlignment::UpperLeft, false).lines, 1);
}

// Columns run 0 to 2 from the left and rows 0 to 2 from the top.
struct AlignCase {
  TextAlignment alignment;
  int column, row;  // which third of the box the text's centre falls in
};
// gtest finds this by argument type and prints the alignment's name in place of raw bytes. The
// null pointer only selects the enum by its type and is not read.
void PrintTo(const AlignCase& c, std::ostream* os) {
  *os << *DescribeEnum(static_cast<TextAlignment*>(nullptr)).NameOf(static_cast<int>(c.alignment));
}

class TextAlignmentTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignmentTest, PlacesTheTextInItsThirdOfTheBox) {
  auto font = GameFont();
  ASSERT_NE(font, nullptr);
  const Rect2D box{100, 50, 300, 150};
  TextLayout t = LayOutText(*font, "GO", 20, box, GetParam().alignment);
  ASSERT_FALSE(t.glyphs.empty());
  // The bounds start inside out, so the first glyph sets all four.
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (auto& q : t.glyphs) {
    x0 = std::min(x0, q.rect.x);
    x1 = std::max(x1, q.rect.x + q.rect.width);
    y0 = std::min(y0, q.rect.y);
    y1 = std::max(y1, q.rect.y + q.rect.height);
  }
  // Thirds of this box are 100 wide and 50 tall. A centre at x 250 gives (250 - 100) / 100 = 1.5,
  // cut to column 1.
  EXPECT_EQ(static_cast<int>(((x0 + x1) / 2 - box.x) / (box.width / 3)), GetParam().column);
  EXPECT_EQ(static_cast<int>(((y0 + y1) / 2 - box.y) / (box.height / 3)), GetParam().row);
}

// The alignment's name becomes the end of the test's name. gtest needs those to be unique, so an
// alignment can be listed only once.
INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignmentTest,
                         ::testing::Values(AlignCase{TextAlignment::UpperLeft, 0, 0},
                                           AlignCase{TextAlignment::UpperRight, 2, 0},
                                           AlignCase{TextAlignment::MiddleCenter, 1, 1},
                                           AlignCase{TextAlignment::LowerLeft, 0, 2},
                                           AlignCase{TextAlignment::LowerCenter, 1, 2},
                                           AlignCase{TextAlignment::MiddleRight, 2, 1}),
                         [](const auto& info) { return *DescribeEnum(static_cast<TextAlignment*>(nullptr)).NameOf(static_cast<int>(info.param.alignment)); });

TEST(ButtonTint, PressedIsDarkerThanHighlightedIsDarkerThanNormal) {
  Engine engine;
  auto* b = engine.CreateGameObject("Button")->AddComponent<Button>();
  Color normal = ButtonTint(*b);
  b->highlighted = true;
  Color highlighted = ButtonTint(*b);
  // The highlight stays on, so this also shows that pressed wins over highlighted.
  b->pressed = true;
  Color pressed = ButtonTint(*b);
  EXPECT_GT(normal.r, highlighted.r);
  EXPECT_GT(highlighted.r, pressed.r);
  // Both other flags are still set; being disabled shows through regardless, as a see-through
  // tint.
  b->interactable = false;
  EXPECT_LT(ButtonTint(*b).a, 1);
}

// Gives each test a black frame with an empty canvas on it. Tests add elements, capture a picture
// and look up pixels, so an element's colour has to differ from black to be found.
class UiDrawTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A skip in the base SetUp leaves only that function. Without this check the rest would run on
    // a fixture that was not set up.
    if (IsSkipped()) return;
    AddCamera({0, 0, -5}, {}, Color::black());
    GameObject* g = engine.CreateGameObject("Canvas");
    canvas = g->AddComponent<Canvas>();
    g->AddComponent<RectTransform>();
  }
  // An element under `parent` anchored at a point of it, `size` canvas units, at `position`
  // from that point.
  GameObject* Element(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* g = engine.CreateGameObject(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    // With both anchors at one point the rect does not stretch with its parent, so sizeDelta is
    // its size.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return g;
  }
  // Returns the image so that a test can change its sprite or colour between captures.
  Image* ImageOn(GameObject* g, Color c) {
    auto* i = g->AddComponent<Image>();
    i->color = c;
    return i;
  }
  // Owned by its game object, and null until SetUp has run without a skip.
  Canvas* canvas = nullptr;
};

// The smallest box (from the top-left) holding every pixel of the colour.
Rect2D Extent(const Picture& img, Rgba8 c) {
  // Starts inside out, so the first match sets all four edges. The match is exact, which leaves
  // out blended edge pixels.
  int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.At(x, y) == c) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  // No pixel matched: the result is an empty rectangle, which callers can tell by its zero width.
  if (x1 < 0) return {};
  // Both edges are pixels that matched, hence the + 1: columns 5 to 9 are 5 wide.
  return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)};
}

TEST_F(UiDrawTest, AButtonIsDrawnWhereHitTestingFindsIt) {
  // Laid out for 1280x720 and drawn at half that: the canvas scales everything by 0.5.
  GameObject* button = Element("Play", &canvas->transform(), {1, 0}, {-200, 120}, {240, 100});
  // The button's normal tint leaves the image's colour as it is, so pure green can be searched for
  // below.
  ImageOn(button, Color::green());
  button->AddComponent<Button>();
  Picture img = Capture(640, 360);
  Rect2D drawn = Extent(img, {0, 255, 0, 255});
  // 240 by 100 canvas units at a scale of 0.5.
  EXPECT_NEAR(drawn.width, 120, 1);
  EXPECT_NEAR(drawn.height, 50, 1);
  engine.screen = {640, 360};  // as it was while drawing
  const Rect expected = button->GetComponent<RectTransform>()->ScreenRect();
  // ScreenRect counts from the bottom and pictures from the top. The button's centre is 100 pixels
  // left of and 60 above the lower right corner, so it covers x 480 to 600 and, from the top, y
  // 275 to 325.
  const Rect2D want = FromBottomLeft(expected, 360);
  EXPECT_NEAR(drawn.x, want.x, 1);
  EXPECT_NEAR(drawn.y, want.y, 1);

  // Hit tests take points from the bottom-left.
  auto elements = LayoutCanvases(engine);
  // Turns a picture's y into a hit test's, undoing the flip above.
  auto bottomUp = [&](float x, float y) { return Vector2{x, 360 - y}; };
  EXPECT_EQ(HitTest(elements, bottomUp(drawn.x + drawn.width / 2, drawn.y + drawn.height / 2)), button);
  // One pixel inside a corner must hit, while the points 2 pixels outside must miss. The gap
  // leaves room for edges rounded by a pixel.
  EXPECT_EQ(HitTest(elements, bottomUp(drawn.x + 1, drawn.y + 1)), button);
  EXPECT_EQ(HitTest(elements, bottomUp(drawn.x - 2, drawn.y + drawn.height / 2)), nullptr);
  EXPECT_EQ(HitTest(elements, bottomUp(drawn.x + drawn.width / 2, drawn.y + drawn.height + 2)), nullptr);
}

TEST_F(UiDrawTest, LaterSiblingsAndChildrenAreDrawnOverEarlierOnes) {
  GameObject* back = Element("Back", &canvas->transform(), {0.5f, 0.5f}, {}, {400, 400});
  ImageOn(back, Color::red());
  GameObject* child = Element("Child", &back->transform(), {0.5f, 0.5f}, {-50, 0}, {100, 100});
  ImageOn(child, Color::blue());
  // Child covers x 540 to 640 and Front 640 to 740, so they only touch. Each is checked against
  // Back, which lies under both.
  GameObject* front = Element("Front", &canvas->transform(), {0.5f, 0.5f}, {50, 0}, {100, 100});
  ImageOn(front, Color::green());
  Picture img = Capture(1280, 720);
  // Column 570 is in Child and 710 in Front. Row 510 is below both but still in Back, which ends
  // at 560, and (10, 10) is outside everything.
  EXPECT_TRUE(Near(img.At(640 - 70, 360), Color::blue()));
  EXPECT_TRUE(Near(img.At(640 + 70, 360), Color::green()));
  EXPECT_TRUE(Near(img.At(640, 360 + 150), Color::red()));
  EXPECT_TRUE(Near(img.At(10, 10), Color::black()));
}

TEST_F(UiDrawTest, ButtonLooksFollowItsState) {
  GameObject* g = Element("Button", &canvas->transform(), {0.5f, 0.5f}, {}, {200, 100});
  ImageOn(g, Color::white());
  auto* b = g->AddComponent<Button>();
  // On a white image the red channel is the tint itself. The picture is a quarter of the canvas's
  // size, with the button in the middle.
  auto centre = [&] { return Capture(320, 180).At(160, 90).r; };
  int normal = centre();
  b->highlighted = true;
  int highlighted = centre();
  // Highlighted is still set, as it would be with the pointer over the button.
  b->pressed = true;
  int pressed = centre();
  EXPECT_EQ(normal, 255);
  EXPECT_LT(highlighted, normal);
  EXPECT_LT(pressed, highlighted);
}

TEST_F(UiDrawTest, SpriteIsDrawnTintedByTheImageColour) {
  GameObject* g = Element("Logo", &canvas->transform(), {0.5f, 0.5f}, {}, {600, 600});
  auto* image = ImageOn(g, {1, 1, 1, 1});
  auto tex = std::make_shared<Texture>();
  // With a single texel the colour is the same wherever the sprite is sampled, so the test does
  // not depend on filtering or orientation.
  tex->width = tex->height = 1;
  tex->pixels = {255, 128, 0, 255};
  image->sprite = tex;
  EXPECT_TRUE(Near(Capture(320, 180).At(160, 90), {1, 128 / 255.0f, 0, 1}));
  // The tint multiplies each channel, so red halves while green and blue stay as they were.
  image->color = {0.5f, 1, 1, 1};
  EXPECT_TRUE(Near(Capture(320, 180).At(160, 90), {0.5f, 128 / 255.0f, 0, 1}));
}

TEST_F(UiDrawTest, ABareSliderIsABarFilledToItsValue) {
  GameObject* g = Element("Loading", &canvas->transform(), {0.5f, 0.5f}, {}, {1000, 100});
  // No image and no child elements are added, so whatever shows is drawn by the slider itself.
  auto* s = g->AddComponent<Slider>();
  s->SetValue(0.25f);
  Picture img = Capture(1280, 720);
  // The bar runs from x 140 to 1140 and a quarter of it ends at 390. Column 240 is in the filled
  // part and 740 in the empty one.
  Rgba8 filled = img.At(640 - 400, 360), empty = img.At(640 + 100, 360);
  EXPECT_GT(filled.g, 150);
  EXPECT_LT(empty.g, 100);
  EXPECT_GT(empty.r, 10) << "the empty part still shows";
}

TEST_F(UiDrawTest, TextIsDrawnInItsRectInItsColour) {
  GameObject* g = Element("Title", &canvas->transform(), {0.5f, 0.5f}, {0, 100}, {600, 120});
  auto* text = g->AddComponent<Text>();
  text->text = "Tarmac Rally";
  text->fontSize = 48;
  text->color = Color::yellow();
  text->alignment = TextAlignment::MiddleCenter;
  Picture img = Capture(1280, 720);
  // Searching for the exact colour finds only pixels the glyphs cover completely; soft edges are
  // mixed with the black behind.
  Rect2D drawn = Extent(img, {255, 255, 0, 255});
  ASSERT_GT(drawn.width, 0) << "some pixels are fully covered";
  // ScreenRect depends on the screen size, so it is set to that of the picture before the two are
  // compared.
  engine.screen = {1280, 720};
  const Rect2D box = FromBottomLeft(g->GetComponent<RectTransform>()->ScreenRect(), 720);
  EXPECT_GE(drawn.x, box.x);
  EXPECT_LE(drawn.x + drawn.width, box.x + box.width);
  EXPECT_GE(drawn.y, box.y);
  EXPECT_LE(drawn.y + drawn.height, box.y + box.height);
  auto font = GameFont();
  ASSERT_NE(font, nullptr);
  // The inked part is a little narrower than the advances measured (side bearings, soft edges).
  const float measured = font->MeasureWidth("Tarmac Rally", 48);
  EXPECT_LE(drawn.width, measured);
  EXPECT_GT(drawn.width, measured * 0.85f);
  // The blank margins of the first and last letters differ, so the ink need not be centred
  // exactly.
  EXPECT_NEAR(drawn.x + drawn.width / 2, box.x + box.width / 2, 8) << "centred";
}

TEST_F(UiDrawTest, ThinLettersOfSmallTextStayVisible) {
  GameObject* g = Element("Hint", &canvas->transform(), {0.5f, 0.5f}, {}, {200, 30});
  auto* text = g->AddComponent<Text>();
  text->text = "ll ll ll";
  text->fontSize = 9;
  text->color = Color::white();
  Picture img = Capture(1280, 720);
  // The peak is what counts here: on black, the green of white text shows how strongly a pixel is
  // covered. The area scanned is the element's rect with a few pixels around it.
  int strongest = 0;
  for (int y = 340; y < 380; ++y)
    for (int x = 530; x < 750; ++x) strongest = std::max<int>(strongest, img.At(x, y).g);
  // Shrunk from the 64 pixel bake the strokes of this text peak near 130.
  EXPECT_GT(strongest, 150);
}

}  // namespace
}  // namespace tarmac

namespace tarmac {
namespace {

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class UiTransformDrawTest : public UiDrawTest {};

TEST_F(UiTransformDrawTest, TurnAndScaleOfAnElementAndItsParentsApplyAboutTheirPivots) {
  // A needle 400 wide and 40 tall at the centre of a 1280x720 frame.
  GameObject* dial = Element("Dial", &canvas->transform(), {0.5f, 0.5f}, {}, {40, 40});
  // The dial has no image, so only the needle shows, and any turn it makes under the dial must
  // come from its parent.
  GameObject* needle = Element("Needle", &dial->transform(), {0.5f, 0.5f}, {}, {400, 40});
  ImageOn(needle, Color::green());
  Rect2D upright = Extent(Capture(1280, 720), {0, 255, 0, 255});
  EXPECT_NEAR(upright.width, 400, 1);
  EXPECT_NEAR(upright.height, 40, 1);

  dial->transform().SetLocalEulerAngles({0, 0, 90});  // the parent's turn carries the child
  Rect2D turned = Extent(Capture(1280, 720), {0, 255, 0, 255});
  // A quarter turn swaps width and height. Both elements are centred on the same point, so the
  // middle stays at 640.
  EXPECT_NEAR(turned.width, 40, 1);
  EXPECT_NEAR(turned.height, 400, 1);
  EXPECT_NEAR(turned.x + turned.width / 2, 640, 1);

  // Undoes the turn so that the next picture shows the scale alone.
  dial->transform().SetLocalEulerAngles({0, 0, 0});
  // The pivot is the point placed at the anchor, so the needle now starts at 640 instead of 440.
  // Halved about that end it covers 640 to 840; scaled about its middle it would start at 740.
  needle->GetComponent<RectTransform>()->pivot = {0, 0.5f};  // scaled from its left end
  needle->transform().SetLocalScale({0.5f, 1, 1});
  Rect2D scaled = Extent(Capture(1280, 720), {0, 255, 0, 255});
  EXPECT_NEAR(scaled.width, 200, 1);
  EXPECT_NEAR(scaled.x, upright.x + 200, 1) << "the pivot moved the rect to start at the centre";
}

}  // namespace
}  // namespace tarmac
