#include "platform/gui/ui_layer.h"

#include <cmath>

#include "platform/render/canvas_2d.h"
#include "platform/render/font.h"
#include "platform/render/text_layout.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_layout.h"

namespace tarmac {

namespace {
// A slider with neither a fill element nor an image of its own is drawn as a plain bar.
constexpr Color kBarBack{0.2f, 0.2f, 0.2f, 0.8f};
constexpr Color kBarFill{0.3f, 0.75f, 0.35f, 1};
}  // namespace

Color ButtonTint(const Button& b) {
  if (!b.interactable) return {0.78f, 0.78f, 0.78f, 0.5f};
  if (b.pressed) return {0.78f, 0.78f, 0.78f, 1};
  if (b.highlighted) return {0.96f, 0.96f, 0.96f, 1};
  return Color::white();
}

Rect2D FromBottomLeft(const Rect& r, int screenHeight) {
  return {r.x, static_cast<float>(screenHeight) - (r.y + r.height), r.width, r.height};
}

namespace {

// Layout places rectangles upright; a UI object's own turn about the view axis and its scale
// (a steering wheel, a needle, a bar scaled along x) are applied when it is drawn, about its
// pivot, and so are those of its UI parents, innermost first.
struct Corners {
  Vector2 p[4];  // top-left, top-right, bottom-right, bottom-left, pixels from the top-left
};

Corners TransformedCorners(const UiElement& e, const Rect2D& box, int screenHeight) {
  Corners c{{{box.x, box.y}, {box.x + box.width, box.y}, {box.x + box.width, box.y + box.height}, {box.x, box.y + box.height}}};
  for (Transform* t = &e.object->transform(); t; t = t->parent()) {
    auto* rect = t->gameObject().GetComponent<RectTransform>();
    if (!rect || t->gameObject().GetComponent<Canvas>()) break;
    const Vector3 scale = t->localScale();
    // Screen y grows downwards here, so a turn that is positive on screen (counter-clockwise)
    // is negative in these coordinates.
    const float angle = -t->localEulerAngles().z * Mathf::kDeg2Rad;
    if (angle == 0 && scale.x == 1 && scale.y == 1) continue;
    const Rect r = rect->ScreenRect();
    const Vector2 pivot{r.x + rect->pivot.x * r.width,
                        static_cast<float>(screenHeight) - (r.y + rect->pivot.y * r.height)};
    const float cs = std::cos(angle), sn = std::sin(angle);
    for (Vector2& p : c.p) {
      const float x = (p.x - pivot.x) * scale.x, y = (p.y - pivot.y) * scale.y;
      p = {pivot.x + x * cs - y * sn, pivot.y + x * sn + y * cs};
    }
  }
  return c;
}

void DrawQuad(Canvas2D& canvas, const Corners& c, Color color, unsigned texture, float fill = 1) {
  // `fill` keeps the left part of the quad (a bar's value), measured along its own x axis.
  const Vector2 tr = c.p[0] + (c.p[1] - c.p[0]) * fill;
  const Vector2 br = c.p[3] + (c.p[2] - c.p[3]) * fill;
  const std::uint32_t packed = PackColor(color);
  const Vertex2D v[4] = {{c.p[0].x, c.p[0].y, 0, 0, packed},
                         {tr.x, tr.y, fill, 0, packed},
                         {br.x, br.y, fill, 1, packed},
                         {c.p[3].x, c.p[3].y, 0, 1, packed}};
  const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  canvas.Triangles(v, 4, idx, 6, texture, canvas.FullClip());
}

// A frame just outside the focused button, in a colour that reads on dark and bright buttons.
void DrawFocusFrame(Canvas2D& canvas, const Rect2D& box) {
  constexpr float kWidth = 4, kGap = 3;
  constexpr Color kFrame{1, 0.85f, 0.2f, 1};
  const float x = box.x - kGap - kWidth, y = box.y - kGap - kWidth;
  const float w = box.width + 2 * (kGap + kWidth), h = box.height + 2 * (kGap + kWidth);
  canvas.Quad({x, y, w, kWidth}, kFrame);
  canvas.Quad({x, y + h - kWidth, w, kWidth}, kFrame);
  canvas.Quad({x, y + kWidth, kWidth, h - 2 * kWidth}, kFrame);
  canvas.Quad({x + w - kWidth, y + kWidth, kWidth, h - 2 * kWidth}, kFrame);
}

}  // namespace

UiLayer::UiLayer(Engine& engine) : engine_(engine) {
  std::string error;
  font_ = Font::Default(&error);
  if (!font_) engine_.log.Error("UI: text cannot be drawn: " + error);
}

UiLayer::~UiLayer() = default;

void UiLayer::Draw(Renderer& renderer, Canvas2D& canvas) {
  // The event system's kept layout when there is one: no pass when nothing changed.
  auto* events = engine_.GetSystem<UiEventSystem>();
  const std::vector<UiElement> elements = events ? events->LaidOut() : LayoutCanvases(engine_);
  const int height = canvas.height();
  for (const UiElement& e : elements) {
    GameObject& g = *e.object;
    const Rect2D box = FromBottomLeft(e.screenRect, height);
    const Corners corners = TransformedCorners(e, box, height);
    auto* image = g.GetComponent<Image>();
    if (image && image->enabled()) {
      Color c = image->color;
      if (auto* b = g.GetComponent<Button>(); b && b->enabled()) c = c * ButtonTint(*b);
      DrawQuad(canvas, corners, c, IsSet(image->sprite) ? renderer.textures().Get(image->sprite.get()) : 0);
    }
    if (auto* b = g.GetComponent<Button>(); b && b->focused) DrawFocusFrame(canvas, box);
    if (auto* s = g.GetComponent<Slider>(); s && s->enabled() && !s->fillRect && !image) {
      DrawQuad(canvas, corners, kBarBack, 0);
      DrawQuad(canvas, corners, kBarFill, 0, s->normalizedValue());
    }
    auto* text = g.GetComponent<Text>();
    if (text && text->enabled() && !text->text.empty() && font_) {
      const float scale = e.canvas ? e.canvas->scaleFactor() : 1.0f;
      const TextLayout layout =
          LayOutText(*font_, text->text, static_cast<float>(text->fontSize) * scale, box, text->alignment);
      const std::uint32_t color = PackColor(text->color);
      const unsigned tex = renderer.FontTexture(layout.bake);
      for (const GlyphQuad& q : layout.glyphs) canvas.QuadClipped(q.rect, color, tex, q.uv0, q.uv1, canvas.FullClip());
    }
  }
}

}  // namespace tarmac
