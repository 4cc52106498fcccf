#include "platform/render/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/render/font_file.h"

namespace tarmac {

namespace {
// Printable ASCII and Latin-1: the languages the game's text is in.
constexpr std::uint32_t kFirstCodepoint = 32;
constexpr std::uint32_t kLastCodepoint = 255;
constexpr int kAtlasSize = 1024;
}  // namespace

struct Font::Impl {
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
  float ascent = 0, descent = 0, lineGap = 0;  // font units
  float emScale = 1;                           // font units to pixels at one pixel per em
};

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open the font file '" + path + "'";
    return nullptr;
  }
  std::shared_ptr<Font> f(new Font);
  f->impl_ = std::make_unique<Impl>();
  Impl& im = *f->impl_;
  im.file.assign(std::istreambuf_iterator<char>(in), {});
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

  f->atlasWidth_ = f->atlasHeight_ = kAtlasSize;
  f->atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  const int count = static_cast<int>(kLastCodepoint - kFirstCodepoint + 1);
  std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(count));
  stbtt_pack_context pc;
  stbtt_PackBegin(&pc, f->atlas_.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr);
  stbtt_pack_range range{};
  range.font_size = STBTT_POINT_SIZE(f->bakedSize_);  // pixels per em
  range.first_unicode_codepoint_in_range = static_cast<int>(kFirstCodepoint);
  range.num_chars = count;
  range.chardata_for_range = packed.data();
  const bool ok = stbtt_PackFontRanges(&pc, im.file.data(), 0, &range, 1) != 0;
  stbtt_PackEnd(&pc);
  if (!ok) {
    if (error) *error = "the glyphs of '" + path + "' do not fit the font atlas";
    return nullptr;
  }
  f->glyphs_.resize(packed.size());
  for (int i = 0; i < count; ++i) {
    float x = 0, y = 0;
    stbtt_aligned_quad q;
    stbtt_GetPackedQuad(packed.data(), kAtlasSize, kAtlasSize, i, &x, &y, &q, 0);
    f->glyphs_[static_cast<std::size_t>(i)] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[static_cast<std::size_t>(i)].xadvance};
  }
  return f;
}

std::shared_ptr<Font> Font::Default(std::string* error) {
  static std::mutex lock;
  static std::shared_ptr<Font> font;
  static std::string failure;
  std::lock_guard guard(lock);
  if (font) return font;
  if (failure.empty()) {
    std::string path = FindFontFile();
    if (path.empty()) failure = "DejaVuSans.ttf was not found (install fonts-dejavu-core or set TARMAC_FONT)";
    else font = Load(path, &failure);
  }
  if (!font && error) *error = failure;
  return font;
}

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
  std::uint32_t cp = c & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    std::uint32_t b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

const Font::Glyph& Font::GlyphFor(std::uint32_t cp) const {
  if (cp < kFirstCodepoint || cp > kLastCodepoint) cp = '?';
  return glyphs_[cp - kFirstCodepoint];
}

float Font::Kerning(std::uint32_t a, std::uint32_t b, float size) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) *
         impl_->emScale * size;
}

float Font::MeasureWidth(std::string_view text, float size) const {
  const float scale = size / bakedSize_;
  float width = 0;
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = NextCodepoint(text, i);
    if (previous) width += Kerning(previous, cp, size);
    width += GlyphFor(cp).advance * scale;
    previous = cp;
  }
  return width;
}

float Font::Ascent(float size) const { return impl_->ascent * impl_->emScale * size; }
float Font::Descent(float size) const { return impl_->descent * impl_->emScale * size; }
float Font::LineHeight(float size) const {
  return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->emScale * size;
}

}  // namespace tarmac
