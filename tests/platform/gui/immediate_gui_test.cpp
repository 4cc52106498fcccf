// Immediate-mode boxes and labels: queued for one frame, drawn where asked; the developer
// overlay lists objects with their fields.
#include <gtest/gtest.h>

#include "../render/render_fixture.h"
#include "platform/gui/developer_overlay.h"
#include "platform/gui/imgui_layer.h"
#include "platform/gui/immediate_gui.h"

namespace tarmac {
namespace {

TEST(ImmediateGui, ItemsLastOneFrame) {
  Engine engine;
  Gui(engine).Box({0, 0, 10, 10}, "a");
  // The colour is state of the queue and is stored with each item added after it, so only the
  // label turns red.
  Gui(engine).color = Color::red();
  Gui(engine).Label({0, 0, 10, 10}, "b");
  ASSERT_EQ(Gui(engine).items().size(), 2u);
  EXPECT_EQ(Gui(engine).items()[0].kind, GuiItem::Kind::Box);
  EXPECT_EQ(Gui(engine).items()[1].color, Color::red());
  EXPECT_EQ(&Gui(engine), engine.GetSystem<ImmediateGui>()) << "one queue per engine";
  // Ending the frame empties the queue and also puts the colour back to white, so neither leaks
  // into the next frame.
  engine.Step(1.0 / 60);
  EXPECT_TRUE(Gui(engine).items().empty());
  EXPECT_EQ(Gui(engine).color, Color::white());
}

TEST(ImmediateGui, ALabelNeedsRoomForItsWidestLineAndAllItsLines) {
  Engine engine;
  ImmediateGui& gui = Gui(engine);
  const Vector2 one = gui.LabelSize("Lap: 1");
  const Vector2 wider = gui.LabelSize("Lap: 1 of a long race");
  // The short second and third lines add height but no width.
  const Vector2 three = gui.LabelSize("Lap: 1\nx\ny");
  EXPECT_GT(one.x, 0);
  EXPECT_GT(wider.x, one.x);
  EXPECT_FLOAT_EQ(three.x, one.x) << "the widest line decides the width";
  EXPECT_GT(three.y, 2.5f * one.y);
  // The font size is read when measuring, so the sizes taken above still stand for the default
  // one.
  gui.fontSize = 2 * ImmediateGui::kDefaultFontSize;
  EXPECT_GT(gui.LabelSize("Lap: 1").y, 1.8f * one.y);
}

TEST(DeveloperOverlay, ShowsAComponentsReflectedFieldsByName) {
  Engine engine;
  auto* r = engine.CreateGameObject("Cube")->AddComponent<MeshRenderer>();
  // These values are exact in binary, so they print without rounding digits.
  r->color = {0.5f, 0.25f, 1, 1};
  r->lit = false;
  std::string text = ComponentFieldsText(*r);
  EXPECT_NE(text.find("color: [0.5,0.25,1.0,1.0]"), std::string::npos) << text;
  EXPECT_NE(text.find("lit: false"), std::string::npos) << text;
}

// Pixels in a rectangle (from the top-left) that are not the background.
int Marked(const Picture& img, Rect2D r, Rgba8 background) {
  // The right and bottom edges are left out: x 20 with width 100 reads columns 20 to 119. The
  // rectangle is not clipped to the picture here.
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) n += img.At(x, y) == background ? 0 : 1;
  return n;
}

TEST_F(RenderTest, BoxAndLabelAreDrawnInsideTheirRectangles) {
  AddCamera({0, 0, -5}, {}, Color::gray());
  // Taken before anything is queued, this is the background exactly as it comes out of rendering,
  // which Marked needs because it compares for equality.
  const Rgba8 grey = Capture(200, 120).At(0, 0);
  Gui(engine).Box({20, 10, 80, 40}, "Lap 2/3");
  Gui(engine).Label({120, 70, 70, 30}, "Go!");
  Picture img = Capture(200, 120);
  // The box covers x 20 to 99 and y 10 to 49, so this pixel lies in it but below the strip
  // searched for the title.
  Rgba8 inside = img.At(30, 45);
  EXPECT_LT(inside.r, grey.r) << "the box darkens what is under it";
  // Compared with the box's fill, not the grey, since otherwise the fill itself would count as
  // marks.
  EXPECT_GT(Marked(img, {30, 12, 60, 20}, inside), 0) << "its title";
  EXPECT_GT(Marked(img, {120, 70, 70, 30}, grey), 10) << "the label's text";
  // This area starts 10 pixels below the box and ends 10 pixels left of the label.
  EXPECT_EQ(Marked(img, {0, 60, 110, 60}, grey), 0) << "nothing outside";
}

TEST_F(RenderTest, DeveloperOverlayDrawsAWindow) {
  AddCamera({0, 0, -5}, {}, Color::black());
  auto* layer = offscreen->renderer().GetOverlay<ImGuiLayer>();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->hasFontFile()) << "DejaVuSans.ttf should be found on this machine";
  const Rect2D where{20, 20, 100, 100};
  // Nothing is drawn here while the overlay is off, so the pixels counted next must come from it.
  EXPECT_EQ(Marked(Capture(320, 240), where, {0, 0, 0, 255}), 0);
  layer->developerOverlay = true;
  // The rectangle holds 10000 pixels, so at least a tenth must change.
  EXPECT_GT(Marked(Capture(320, 240), where, {0, 0, 0, 255}), 1000);
}

}  // namespace
}  // namespace tarmac
