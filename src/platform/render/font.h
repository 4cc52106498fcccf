#pragma once
// Font: a TrueType font read with stb_truetype, its glyphs for Latin text baked into alpha
// atlases: one large bake scaled for big and world text, and one per whole pixel size for
// smaller text, made when first asked for (thin strokes of small text fade when shrunk from a
// large bake). Sizes are in pixels per em, as UI font sizes are. Measuring needs no GPU.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tarmac {

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // nullptr, with `error` saying why, for a missing or unreadable font file.
  static std::shared_ptr<Font> Load(const std::string& path, std::string* error);
  // The game's font (DejaVuSans, found by FindFontFile), loaded once; nullptr with `error` set
  // when it cannot be found.
  static std::shared_ptr<Font> Default(std::string* error);

  // Width of one line of UTF-8 text drawn at `size` pixels per em, kerning included.
  float MeasureWidth(std::string_view text, float size) const;
  float Ascent(float size) const;
  float Descent(float size) const;  // below the baseline, negative
  float LineHeight(float size) const;

  // A glyph as baked: its quad relative to the pen on the baseline at the baked size (y down),
  // its atlas coordinates and how far it moves the pen.
  struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
  };
  // One size's glyphs and their atlas (one coverage byte per pixel, rows from the top).
  struct Bake {
    float size = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> atlas;
    std::vector<Glyph> glyphs;  // from the first baked code point on
  };
  int bakeCount() const;
  const Bake& bake(int index) const;
  // The bake to draw `size` from: the large one for large sizes, else the one of that whole
  // pixel size (baked now if it is new; past a limit of sizes the nearest one made).
  int BakeFor(float size) const;
  // The large bake, always there.
  int largeBake() const { return 0; }

  // The glyph of a code point in a bake, or of '?' for one outside the baked range.
  const Glyph& GlyphFor(std::uint32_t codepoint, int bake) const;
  float Kerning(std::uint32_t a, std::uint32_t b, float size) const;

  // Decodes the next UTF-8 code point at `i` and moves past it (U+FFFD for a bad sequence).
  static std::uint32_t NextCodepoint(std::string_view text, std::size_t& i);

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool AddBake(float size, std::string* error) const;
  mutable std::unique_ptr<std::mutex> lock_;
  mutable std::deque<Bake> bakes_;  // the large one first; a deque keeps references stable
};

}  // namespace tarmac
