#pragma once
// Picture: RGBA pixels read back from a frame, rows from the top, and the PNG file they go to.
#include <cstdint>
#include <string>
#include <vector>

namespace tarmac {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  // x from the left, y from the top; outside the image reads as transparent black.
  Rgba8 At(int x, int y) const;
};

// False, with `error` naming the file, when it cannot be written.
bool WritePng(const Picture& image, const std::string& path, std::string* error);

}  // namespace tarmac
