// Text placed in the world: where its anchor puts it, the right way up and round.
#include "render_fixture.h"

#include "platform/render/text_mesh.h"

namespace tarmac {
namespace {

TextMesh* AddText(Engine& e, const char* text, TextAlignment anchor, float size) {
  auto* t = e.CreateGameObject("Sign")->AddComponent<TextMesh>();
  t->text = text;
  t->anchor = anchor;
  t->characterSize = size;
  t->color = Color::yellow();
  return t;
}

bool Yellowish(Rgba8 p) { return p.r > 128 && p.g > 128 && p.b < 100; }

TEST_F(RenderTest, TextMeshSitsOnItsAnchorTheRightWayUp) {
  AddCamera({0, 0, -5}, {}, Color::black());
  AddText(engine, "T", TextAlignment::UpperLeft, 2);
  Picture img = Capture(200, 200);
  // Everything lies right of and below the object's position, the screen's centre.
  int right = 0, left = 0, below = 0, above = 0;
  int topRow = -1, bottomRow = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (Yellowish(img.At(x, y))) {
        (x >= 99 ? right : left)++;
        (y >= 99 ? below : above)++;
        if (topRow < 0) topRow = y;
        bottomRow = y;
      }
  ASSERT_GT(right, 50);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(above, 0);
  EXPECT_GT(below, 50);
  // A T is wide at the top and narrow at the bottom.
  auto widthOf = [&](int row) {
    int n = 0;
    for (int x = 0; x < 200; ++x) n += Yellowish(img.At(x, row)) ? 1 : 0;
    return n;
  };
  EXPECT_GT(widthOf(topRow + 1), 2 * widthOf(bottomRow - 1));
}

TEST_F(RenderTest, TextMeshCentredOnItsPositionCoversIt) {
  AddCamera({0, 0, -5}, {}, Color::black());
  AddText(engine, "HHHH", TextAlignment::MiddleCenter, 1);
  Picture img = Capture(200, 200);
  int x0 = 200, x1 = -1, y0 = 200, y1 = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (Yellowish(img.At(x, y))) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  ASSERT_GE(x1, 0);
  EXPECT_NEAR((x0 + x1) / 2.0, 100, 4);
  EXPECT_NEAR((y0 + y1) / 2.0, 100, 6);
  EXPECT_GT(x1 - x0, y1 - y0) << "a row of letters is wider than tall";
}

}  // namespace
}  // namespace tarmac
