#include "platform/render/texture_file.h"

#include <stb_image.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/core/parsed_file_cache.h"
#include "platform/files/read_file.h"

namespace tarmac {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// What the decoder's short reason means, in words that say what is wrong with the file.
std::string Explain(const char* reason) {
  const std::string_view r = reason ? reason : "";
  struct Meaning {
    const char* reason;
    const char* words;
  };
  static const Meaning kMeanings[] = {
      {"outofdata", "the file ends before the image does (it is cut short)"},
      {"no IDAT", "the file holds no image data (it is cut short or damaged)"},
      {"not enough pixels", "the image data ends before the last row (it is cut short or damaged)"},
      {"outofmem", "there is not enough memory to decode it"},
      {"bad zlib header", "its compressed image data is damaged"},
      {"bad huffman code", "its compressed image data is damaged"},
      {"bad codelengths", "its compressed image data is damaged"},
      {"bad code lengths", "its compressed image data is damaged"},
      {"no preset dict", "its compressed image data is damaged"},
      {"bad dist", "its compressed image data is damaged"},
      {"bad sizes", "its compressed image data is damaged"},
      {"bad compression", "its compressed image data is damaged"},
      {"bad block type", "its compressed image data is damaged"},
      {"read past buffer", "its compressed image data is damaged"},
      {"output buffer limit", "its compressed image data is damaged"},
      {"unexpected end", "its compressed image data ends early (it is cut short)"},
      {"zlib corrupt", "its compressed image data is damaged"},
      {"bad filter type", "its rows of pixels are damaged"},
      {"invalid filter", "its rows of pixels are damaged"},
      {"bad png sig", "is not a PNG image"},
      {"bad IHDR len", "its header is damaged"},
      {"multiple IHDR", "its header is damaged"},
      {"first not IHDR", "its header is damaged"},
      {"0-pixel image", "the image has no pixels"},
      {"bad ctype", "its header names a colour type PNG does not have"},
      {"1/2/4/8/16-bit only", "its header names a bit depth PNG does not have"},
      {"bad comp method", "its header names an unknown compression"},
      {"bad filter method", "its header names an unknown filter method"},
      {"bad interlace method", "its header names an unknown interlacing"},
      {"too large", "the image is too large"},
      {"invalid PLTE", "its palette is damaged"},
      {"no PLTE", "it uses a palette but holds none"},
      {"tRNS after IDAT", "its transparency is damaged"},
      {"tRNS before PLTE", "its transparency is damaged"},
      {"bad tRNS len", "its transparency is damaged"},
      {"tRNS with alpha", "its transparency is damaged"},
  };
  for (const Meaning& m : kMeanings) {
    if (r == m.reason) return m.words;
  }
  // Chunks the decoder cannot skip ("XXXX PNG chunk not known") and anything else.
  if (r.find("chunk not known") != std::string_view::npos) return "it holds a part this game cannot read";
  return "its image data is damaged or cut short";
}

std::uint32_t ReadBe32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

[[maybe_unused]] std::uint32_t Crc32(const char* data, std::size_t size) {
  static const auto kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  std::uint32_t c = 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i) c = kTable[(c ^ static_cast<unsigned char>(data[i])) & 0xffu] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// Walks the file's chunks up to IEND and gives them to the decoder only when each is whole and
// its checksum holds, so that a file cut short or damaged is named as such in our words. Empty
// image data chunks, which PNG allows, are left out: the decoder copies from them unchecked.
// Returns "" and the chunks in `chunks`, or what is wrong.
std::string CheckChunks(const std::string& bytes, std::string& chunks) {
  chunks.assign(bytes, 0, sizeof kPngSignature);
  std::size_t at = sizeof kPngSignature;
  for (;;) {
    if (bytes.size() - at < 8) return "the file ends before the image does (it is cut short)";
    const std::uint32_t length = ReadBe32(bytes, at);
    if (length > 0x7fffffffu) return "its parts are damaged (a part claims more than 2 GB)";
    if (bytes.size() - at - 8 < std::size_t{length} + 4) return "the file ends before the image does (it is cut short)";
    const std::string_view type(bytes.data() + at + 4, 4);
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // (The fuzz build leaves the checksums out, so that its changes reach the decoder.)
    if (Crc32(bytes.data() + at + 4, std::size_t{length} + 4) != ReadBe32(bytes, at + 8 + length)) {
      return "a part of it is damaged (its checksum does not match)";
    }
#endif
    if (!(type == "IDAT" && length == 0)) chunks.append(bytes, at, std::size_t{length} + 12);
    at += std::size_t{length} + 12;
    if (type == "IEND") return "";
  }
}

// The file's pixels as RGBA into `out`; "" or what is wrong with the file, in our words. The
// header is read first, so that an image too large to use is refused before anything is decoded.
std::string Decode(const std::string& bytes, Texture& out) {
  if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
    return "is not a PNG image";
  }
  std::string chunks;
  if (std::string problem = CheckChunks(bytes, chunks); !problem.empty()) return problem;
  const auto* data = reinterpret_cast<const stbi_uc*>(chunks.data());
  const int size = static_cast<int>(chunks.size());
  // The first chunk, of 13 bytes, holds the width and the height first.
  if (chunks.size() < 33 || chunks.compare(12, 4, "IHDR") != 0 || ReadBe32(chunks, 8) != 13) {
    return "its header is damaged";
  }
  const std::uint32_t width = ReadBe32(chunks, 16), height = ReadBe32(chunks, 20);
  if (width == 0 || height == 0) return "the image has no pixels";
  if (width > kMaxTextureSide || height > kMaxTextureSide) {
    return "the image is " + std::to_string(width) + "x" + std::to_string(height) + " pixels; an image may be at most " +
           std::to_string(kMaxTextureSide) + " pixels a side";
  }
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels)) return Explain(stbi_failure_reason());
  int dw = 0, dh = 0;
  unsigned char* pixels = stbi_load_from_memory(data, size, &dw, &dh, &channels, 4);
  if (!pixels) return Explain(stbi_failure_reason());
  if (dw != w || dh != h) {
    stbi_image_free(pixels);
    return "its header and its image data disagree on the size";
  }
  out.width = w;
  out.height = h;
  out.pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(pixels);
  return "";
}

// Every level names the same few pictures; more than any level's worth stay decoded.
ParsedFileCache<Texture>& DecodedTextureFiles() {
  static ParsedFileCache<Texture> cache(64);
  return cache;
}

}  // namespace

std::shared_ptr<Texture> LoadTextureFile(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& what) -> std::shared_ptr<Texture> {
    if (error) *error = "image file " + path + ": " + what;
    return nullptr;
  };
  std::string bytes;
  try {
    bytes = ReadFileUpTo(path, kMaxAssetFileBytes);
  } catch (const FileReadError& e) {
    if (error) *error = std::string("image file ") + e.what();
    return nullptr;
  }
  std::string problem;
  std::shared_ptr<const Texture> decoded = DecodedTextureFiles().Get(path, bytes, [&](const std::string& file) {
    auto t = std::make_shared<Texture>();
    problem = Decode(file, *t);
    return problem.empty() ? std::shared_ptr<const Texture>(std::move(t)) : nullptr;
  });
  if (!decoded) return fail(problem);
  // A texture of its own for every load: whoever holds one may paint on it.
  auto t = std::make_shared<Texture>();
  t->path = path;
  t->width = decoded->width;
  t->height = decoded->height;
  t->pixels = decoded->pixels;
  return t;
}

void ForgetDecodedTextureFiles() { DecodedTextureFiles().Clear(); }

}  // namespace tarmac
