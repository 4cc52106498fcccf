// PNG files: read into RGBA rows, or refused in our words naming the file, an image too large to
// use refused from its header before anything is decoded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/render/texture_file.h"
#include "support/temp_dir.h"

namespace tarmac {
namespace {

std::uint32_t Crc(const std::string& bytes) {
  std::uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return c ^ 0xffffffffu;
}

std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string Chunk(const std::string& type, const std::string& data) {
  return Be32(static_cast<std::uint32_t>(data.size())) + type + data + Be32(Crc(type + data));
}

// zlib data in one stored (uncompressed) block, of at most 65535 bytes.
std::string Stored(const std::string& raw) {
  std::uint32_t a = 1, b = 0;
  for (unsigned char ch : raw) {
    a = (a + ch) % 65521;
    b = (b + a) % 65521;
  }
  const auto n = static_cast<std::uint16_t>(raw.size());
  std::string z = "\x78\x01\x01";
  z += {static_cast<char>(n & 0xff), static_cast<char>(n >> 8), static_cast<char>(~n & 0xff),
        static_cast<char>((~n >> 8) & 0xff)};
  return z + raw + Be32((b << 16) | a);
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

// An 8-bit RGBA PNG of `width` x `height` whose data holds `rows` rows of red pixels.
std::string Png(std::uint32_t width, std::uint32_t height, std::uint32_t rows) {
  std::string header = Be32(width) + Be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
  std::string raw;
  for (std::uint32_t y = 0; y < rows; ++y) {
    raw += '\0';
    for (std::uint32_t x = 0; x < width; ++x) raw += std::string("\xff\x00\x00\xff", 4);
  }
  return kSignature + Chunk("IHDR", header) + Chunk("IDAT", Stored(raw)) + Chunk("IEND", "");
}

class TextureFileTest : public ::testing::Test {
 protected:
  std::string Refusal(const std::string& name, const std::string& bytes) {
    const std::string path = dir.Write(name, bytes);
    std::string error;
    EXPECT_EQ(LoadTextureFile(path, &error), nullptr) << name;
    EXPECT_EQ(error.rfind("image file " + path + ": ", 0), 0u) << error;
    return error.substr(std::min(error.size(), ("image file " + path + ": ").size()));
  }
  testing::TempDir dir;
};

TEST_F(TextureFileTest, ReadsAPngIntoRgbaRows) {
  std::string error;
  auto t = LoadTextureFile(dir.Write("red.png", Png(3, 2, 2)), &error);
  ASSERT_NE(t, nullptr) << error;
  EXPECT_EQ(t->width, 3);
  EXPECT_EQ(t->height, 2);
  ASSERT_EQ(t->pixels.size(), 24u);
  EXPECT_EQ(t->pixels[0], 255);
  EXPECT_EQ(t->pixels[1], 0);
  EXPECT_EQ(t->pixels[3], 255);
}

// PNG allows an empty image data chunk; it is left out before decoding, as the decoder would
// copy from nothing for it.
TEST_F(TextureFileTest, AnEmptyImageDataChunkIsPassedOver) {
  const std::string png = Png(2, 2, 2);
  const std::size_t idat = png.find("IDAT") - 4;
  std::string error;
  auto t = LoadTextureFile(dir.Write("empty_idat.png", png.substr(0, idat) + Chunk("IDAT", "") + png.substr(idat)), &error);
  ASSERT_NE(t, nullptr) << error;
  EXPECT_EQ(t->width, 2);
  EXPECT_EQ(t->pixels[0], 255);
}

// A small file that claims an enormous image is refused from its header, with its size in the
// line, before the decoder would ask for gigabytes.
TEST_F(TextureFileTest, RefusesAnImageTooLargeToUseBeforeDecoding) {
  EXPECT_EQ(Refusal("bomb.png", Png(20000, 20000, 0)),
            "the image is 20000x20000 pixels; an image may be at most 4096 pixels a side");
  EXPECT_EQ(Refusal("tall.png", Png(1, 4097, 1)), "the image is 1x4097 pixels; an image may be at most 4096 pixels a side");
  std::string error;
  EXPECT_NE(LoadTextureFile(dir.Write("widest.png", Png(4096, 1, 1)), &error), nullptr) << error;
}

struct Damaged {
  const char* what;
  std::string bytes;
  const char* words;
};

// What is wrong is said in our words, never as the decoder's terse reason or not at all.
TEST_F(TextureFileTest, DamagedFilesAreNamedWithWhatIsWrong) {
  const std::string good = Png(4, 4, 4);
  std::string badChecksum = good;
  badChecksum[29] = static_cast<char>(badChecksum[29] ^ 1);  // the header's checksum
  const std::string header = kSignature + Chunk("IHDR", Be32(4) + Be32(4) + std::string("\x08\x06\x00\x00\x00", 5));
  const Damaged cases[] = {
      {"not a PNG", "GIF89a this is not it", "is not a PNG image"},
      {"empty", "", "is not a PNG image"},
      {"cut after the header", good.substr(0, 33), "the file ends before the image does (it is cut short)"},
      {"cut inside the header", good.substr(0, 20), "the file ends before the image does (it is cut short)"},
      {"cut inside the image data", good.substr(0, good.size() - 20), "the file ends before the image does (it is cut short)"},
      {"checksum wrong", badChecksum, "a part of it is damaged (its checksum does not match)"},
      {"no image data", header + Chunk("IEND", ""), "the file holds no image data (it is cut short or damaged)"},
      {"rows missing", Png(4, 4, 2), "the image data ends before the last row (it is cut short or damaged)"},
      {"compressed data damaged", header + Chunk("IDAT", "\x78\x02garbage") + Chunk("IEND", ""),
       "its compressed image data is damaged"},
      {"no pixels", Png(0, 4, 0), "the image has no pixels"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal("damaged.png", c.bytes), c.words) << c.what;
}

}  // namespace
}  // namespace tarmac
