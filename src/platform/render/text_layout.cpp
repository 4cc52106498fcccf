/*
 * Turns a string into positioned glyph quads in two passes. The text is first split into lines, by
 * newline and then greedily at spaces; then each line is measured, aligned in the box and walked
 * glyph by glyph with a moving pen. Empty text or a size of zero or less gives an empty layout.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarmac {

namespace {

// Below this size text has a bake of its own size, drawn crisp on whole pixels.
constexpr float kSnapBelowSize = 40;

// The lines are views into `text` and copy nothing, so its characters must outlive them.
std::vector<std::string_view> BreakLines(const Font& font, std::string_view text, float size, float maxWidth, bool wrap) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // With <=, a trailing newline still yields a last empty line: "a\n" ends with start at 2, equal
  // to the size, and gives two lines.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view para = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Greedy: take words while the line still fits.
    while (wrap && font.MeasureWidth(para, size) > maxWidth) {
      // The cut is the last space whose prefix still fits. If seven equal-width letters fit, "aa
      // bb cc dd" is cut at 5, since "aa bb cc" needs eight, and "cc dd" remains.
      std::size_t cut = std::string_view::npos;
      for (std::size_t sp = para.find(' '); sp != std::string_view::npos; sp = para.find(' ', sp + 1)) {
        if (font.MeasureWidth(para.substr(0, sp), size) > maxWidth) break;
        cut = sp;
      }
      if (cut == std::string_view::npos) {
        cut = para.find(' ');  // one word wider than the box stands alone
        if (cut == std::string_view::npos) break;
      }
      lines.push_back(para.substr(0, cut));
      // Drops the one space at the break. At least one character goes each time, so the loop ends.
      para = para.substr(cut + 1);
    }
    lines.push_back(para);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

TextLayout LayOutText(const Font& font, std::string_view text, float size, const Rect2D& box, TextAlignment alignment,
                      bool wrap) {
  TextLayout out;
  if (text.empty() || size <= 0) return out;
  const auto lines = BreakLines(font, text, size, box.width, wrap);
  const float lineHeight = font.LineHeight(size);
  out.lines = static_cast<int>(lines.size());
  out.height = lineHeight * static_cast<float>(lines.size());
  const int a = static_cast<int>(alignment);
  // Relies on the enum listing three columns per row: LowerCenter is 7, so column 1 and row 2.
  const int column = a % 3, row = a / 3;  // left/centre/right, upper/middle/lower
  float top = box.y;
  // A block taller than its box makes this offset negative: 120 in a box of 100 starts 10 above it
  // and overruns both edges equally.
  if (row == 1) top = box.y + (box.height - out.height) * 0.5f;
  if (row == 2) top = box.y + box.height - out.height;
  out.bake = font.BakeFor(size);
  // Glyph boxes and advances are in the bake's own pixels; a bake of size 32 drawn at 48 scales
  // them by 1.5.
  const float scale = size / font.bake(out.bake).size;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string_view line = lines[l];
    const float width = font.MeasureWidth(line, size);
    out.width = std::max(out.width, width);
    float pen = box.x;
    if (column == 1) pen = box.x + (box.width - width) * 0.5f;
    if (column == 2) pen = box.x + box.width - width;
    float baseline = top + lineHeight * static_cast<float>(l) + font.Ascent(size);
    // Small text is crisper with its glyphs on whole pixels, as the bake put them.
    const bool snap = size < kSnapBelowSize;
    if (snap) baseline = std::round(baseline);
    std::uint32_t previous = 0;
    // There is no increment here: NextCodepoint moves `i` past the bytes it decoded.
    for (std::size_t i = 0; i < line.size();) {
      std::uint32_t cp = Font::NextCodepoint(line, i);
      if (previous) pen += font.Kerning(previous, cp, size);
      const Font::Glyph& g = font.GlyphFor(cp, out.bake);
      if (g.x1 > g.x0 && g.y1 > g.y0) {
        // The pen itself stays unrounded, so rounding errors do not add up along the line.
        const float x = snap ? std::round(pen) : pen;
        out.glyphs.push_back({{x + g.x0 * scale, baseline + g.y0 * scale, (g.x1 - g.x0) * scale, (g.y1 - g.y0) * scale},
                              {g.u0, g.v0},
                              {g.u1, g.v1}});
      }
      // Runs for glyphs with an empty box too, so a space adds no quad but still takes its width.
      pen += g.advance * scale;
      previous = cp;
    }
  }
  return out;
}

}  // namespace tarmac
