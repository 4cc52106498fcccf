#pragma once
// Text layout: where each glyph of a text goes in a box, with word wrapping to the box's width
// and the box's alignment. Boxes and quads are in pixels from the top-left; text that does not
// fit the box's height runs over its edge rather than being cut.
#include <string_view>
#include <vector>

#include "platform/render/canvas_2d.h"
#include "platform/render/font.h"
#include "platform/render/text_alignment.h"

namespace tarmac {

struct GlyphQuad {
  Rect2D rect;
  Vector2 uv0, uv1;  // atlas coordinates of the top-left and bottom-right
};

struct TextLayout {
  std::vector<GlyphQuad> glyphs;
  int bake = 0;  // the font's bake whose atlas the glyphs are in
  int lines = 0;
  float width = 0;   // of the widest line
  float height = 0;  // of all the lines
};

// Breaks at spaces (and explicit newlines) so no line is wider than the box, unless `wrap` is
// false or a single word is wider still.
TextLayout LayOutText(const Font& font, std::string_view text, float size, const Rect2D& box, TextAlignment alignment,
                      bool wrap = true);

}  // namespace tarmac
