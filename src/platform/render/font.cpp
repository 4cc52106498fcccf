/*
 * Turns a TrueType file into glyph atlases and answers measuring and lookup calls from them. Load
 * parses the font and makes the large bake; BakeFor then picks or adds a bake for a drawn size,
 * and GlyphFor reads from the bake at the index it returned. Vertical metrics and kerning come
 * from the font data in font units, scaled by emScale and the size. The list of bakes grows inside
 * const methods, so one mutex guards it.
 */
#include "platform/render/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>
#include <mutex>

#include "platform/files/read_file.h"
#include "platform/render/font_file.h"

namespace tarmac {

namespace {
// Printable ASCII and Latin-1: the languages the game's text is in.
constexpr std::uint32_t kFirstCodepoint = 32;
constexpr std::uint32_t kLastCodepoint = 255;
// Text at least this large (pixels per em) is scaled from one bake of this size.
constexpr float kLargeSize = 64;
constexpr float kLargeFrom = 40;
// Whole-pixel bakes made for smaller sizes, at most.
constexpr int kMaxBakes = 24;
}  // namespace

struct Font::Impl {
  // stb_truetype keeps a pointer into these bytes instead of copying them, so they must stay
  // unchanged while the font lives.
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
  float ascent = 0, descent = 0, lineGap = 0;  // font units
  float emScale = 1;                           // font units to pixels at one pixel per em
};

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  std::string bytes;
  try {
    bytes = ReadFileUpTo(path, kMaxAssetFileBytes);
  } catch (const FileReadError& e) {
    if (error) *error = std::string("font file ") + e.what();
    return nullptr;
  }
  std::shared_ptr<Font> f(new Font);
  f->impl_ = std::make_unique<Impl>();
  Impl& im = *f->impl_;
  im.file.assign(bytes.begin(), bytes.end());
  if (im.file.empty() || !stbtt_InitFont(&im.info, im.file.data(), stbtt_GetFontOffsetForIndex(im.file.data(), 0))) {
    if (error) *error = "'" + path + "' is not a TrueType font";
    return nullptr;
  }
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&im.info, &a, &d, &g);
  im.ascent = static_cast<float>(a);
  im.descent = static_cast<float>(d);
  im.lineGap = static_cast<float>(g);
  im.emScale = stbtt_ScaleForMappingEmToPixels(&im.info, 1);

  f->lock_ = std::make_unique<std::mutex>();
  // Has to be the first bake, since largeBake returns index 0. No lock is needed: nobody else has
  // the font yet.
  if (!f->AddBake(kLargeSize, error)) {
    if (error) *error = "the glyphs of '" + path + "' do not fit the font atlas";
    return nullptr;
  }
  return f;
}

std::shared_ptr<Font> Font::Default(std::string* error) {
  static std::mutex lock;
  static std::shared_ptr<Font> font;
  static std::string failure;
  std::lock_guard guard(lock);
  if (font) return font;
  // A failure is remembered, so later calls report the same text without searching or loading
  // again.
  if (failure.empty()) {
    std::string path = FindFontFile();
    if (path.empty()) failure = "DejaVuSans.ttf was not found (install fonts-dejavu-core or set TARMAC_FONT)";
    else font = Load(path, &failure);
  }
  if (!font && error) *error = failure;
  return font;
}

// Needs i < s.size(). Each path moves i by at least one byte, so a loop over malformed text still
// ends.
std::uint32_t Font::NextCodepoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[k])); };
  std::uint32_t c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload bits. For 0xC3 0xA9, extra is 1, 0xC3 & 0x1F is 3, and (3 << 6)
  // | 0x29 gives 0xE9.
  std::uint32_t cp = c & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    std::uint32_t b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      // Skips only the lead byte, so the byte that broke the sequence is decoded afresh by the
      // next call.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// Appends to bakes_ without locking: the caller holds lock_ or is the font's sole user. On failure
// bakes_ is left as it was.
bool Font::AddBake(float size, std::string* error) const {
  // A square atlas with room for every glyph's box and the padding between them.
  const int count = static_cast<int>(kLastCodepoint - kFirstCodepoint + 1);
  // At size 64 this is 224 * 51 * 83 * 1.3, about 1.23 million pixels; a side of 1024 holds only
  // 1.05 million, so 2048 is used.
  const double area = count * (0.75 * size + 3) * (1.25 * size + 3) * 1.3;
  int side = 64;
  while (static_cast<double>(side) * side < area) side *= 2;
  Bake bake;
  bake.size = size;
  bake.width = bake.height = side;
  bake.atlas.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
  std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(count));
  stbtt_pack_context pc;
  // Two pixels between glyphs, so the smaller mipmap levels do not blend neighbours.
  stbtt_PackBegin(&pc, bake.atlas.data(), side, side, 0, 2, nullptr);
  stbtt_pack_range range{};
  range.font_size = STBTT_POINT_SIZE(size);  // pixels per em
  range.first_unicode_codepoint_in_range = static_cast<int>(kFirstCodepoint);
  range.num_chars = count;
  range.chardata_for_range = packed.data();
  const bool ok = stbtt_PackFontRanges(&pc, impl_->file.data(), 0, &range, 1) != 0;
  stbtt_PackEnd(&pc);
  if (!ok) {
    if (error) *error = "the glyphs do not fit a " + std::to_string(side) + " pixel atlas";
    return false;
  }
  bake.glyphs.resize(packed.size());
  for (int i = 0; i < count; ++i) {
    // The pen restarts at zero for each glyph, because stbtt_GetPackedQuad advances it and the
    // stored quads must be relative to their own origin.
    float x = 0, y = 0;
    stbtt_aligned_quad q;
    stbtt_GetPackedQuad(packed.data(), side, side, i, &x, &y, &q, 0);
    bake.glyphs[static_cast<std::size_t>(i)] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1,
                                                packed[static_cast<std::size_t>(i)].xadvance};
  }
  bakes_.push_back(std::move(bake));
  return true;
}

int Font::bakeCount() const {
  std::lock_guard guard(*lock_);
  return static_cast<int>(bakes_.size());
}

// The reference stays usable after the lock is released, as bakes are only appended and not
// altered afterwards.
const Font::Bake& Font::bake(int index) const {
  std::lock_guard guard(*lock_);
  return bakes_[static_cast<std::size_t>(index)];
}

// A size of 17.4 draws from the 17 pixel bake, 3 from the 6 pixel one, and 40 or more from the
// large one.
int Font::BakeFor(float size) const {
  if (size >= kLargeFrom) return largeBake();
  const float px = std::max(6.0f, std::round(size));
  // Held across both the search and AddBake, so two threads cannot bake the same size twice.
  std::lock_guard guard(*lock_);
  int nearest = 0;
  for (std::size_t i = 0; i < bakes_.size(); ++i) {
    if (bakes_[i].size == px) return static_cast<int>(i);
    if (std::abs(bakes_[i].size - px) < std::abs(bakes_[static_cast<std::size_t>(nearest)].size - px))
      nearest = static_cast<int>(i);
  }
  if (static_cast<int>(bakes_.size()) >= kMaxBakes || !AddBake(px, nullptr)) return nearest;
  return static_cast<int>(bakes_.size()) - 1;
}

const Font::Glyph& Font::GlyphFor(std::uint32_t cp, int bake) const {
  if (cp < kFirstCodepoint || cp > kLastCodepoint) cp = '?';
  std::lock_guard guard(*lock_);
  return bakes_[static_cast<std::size_t>(bake)].glyphs[cp - kFirstCodepoint];
}

float Font::Kerning(std::uint32_t a, std::uint32_t b, float size) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) *
         impl_->emScale * size;
}

float Font::MeasureWidth(std::string_view text, float size) const {
  // Advances are exact at any bake; the large one keeps measuring independent of the size drawn.
  const int bake = largeBake();
  // A glyph that advances 40 pixels in the 64 pixel bake adds 10 at size 16, where the scale is
  // 0.25.
  const float scale = size / kLargeSize;
  float width = 0;
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = NextCodepoint(text, i);
    // Zero marks the start of the text, so the first glyph gets no kerning.
    if (previous) width += Kerning(previous, cp, size);
    width += GlyphFor(cp, bake).advance * scale;
    previous = cp;
  }
  return width;
}

float Font::Ascent(float size) const { return impl_->ascent * impl_->emScale * size; }
float Font::Descent(float size) const { return impl_->descent * impl_->emScale * size; }
float Font::LineHeight(float size) const {
  // Descent is negative, so subtracting it adds the depth below the baseline.
  return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->emScale * size;
}

}  // namespace tarmac
