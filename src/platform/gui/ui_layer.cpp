#include "platform/gui/ui_layer.h"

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

UiLayer::UiLayer(Engine& engine) : engine_(engine) {
  std::string error;
  font_ = Font::Default(&error);
  if (!font_) engine_.log.Error("UI: text cannot be drawn: " + error);
}

UiLayer::~UiLayer() = default;

void UiLayer::Draw(Renderer& renderer, Canvas2D& canvas) {
  const std::vector<UiElement> elements = LayoutCanvases(engine_);
  const int height = canvas.height();
  for (const UiElement& e : elements) {
    GameObject& g = *e.object;
    const Rect2D box = FromBottomLeft(e.screenRect, height);
    auto* image = g.GetComponent<Image>();
    if (image && image->enabled()) {
      Color c = image->color;
      if (auto* b = g.GetComponent<Button>(); b && b->enabled()) c = c * ButtonTint(*b);
      canvas.Quad(box, c, IsSet(image->sprite) ? renderer.textures().Get(image->sprite.get()) : 0);
    }
    if (auto* s = g.GetComponent<Slider>(); s && s->enabled() && !s->fillRect && !image) {
      canvas.Quad(box, kBarBack);
      canvas.Quad({box.x, box.y, box.width * s->normalizedValue(), box.height}, kBarFill);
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
