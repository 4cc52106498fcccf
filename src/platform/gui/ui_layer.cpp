#include "platform/gui/ui_layer.h"

#include "platform/render/canvas_2d.h"
#include "platform/render/font.h"
#include "platform/render/gl.h"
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

UiLayer::~UiLayer() { ReleaseGpu(); }

void UiLayer::ReleaseGpu() {
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  fontTexture_ = 0;
}

unsigned UiLayer::FontTexture() {
  if (fontTexture_ || !font_) return fontTexture_;
  // White with the glyph coverage as alpha, so the text colour tints it.
  std::vector<std::uint8_t> rgba(font_->atlas().size() * 4, 255);
  for (std::size_t i = 0; i < font_->atlas().size(); ++i) rgba[i * 4 + 3] = font_->atlas()[i];
  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, font_->atlasWidth(), font_->atlasHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  // Glyphs are baked large and drawn small: mipmaps keep small text from shimmering.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return fontTexture_;
}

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
      const unsigned tex = FontTexture();
      for (const GlyphQuad& q : layout.glyphs) canvas.QuadClipped(q.rect, color, tex, q.uv0, q.uv1, canvas.FullClip());
    }
  }
}

}  // namespace tarmac
