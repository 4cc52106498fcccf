#include "platform/render/picture.h"

#include <stb_image_write.h>

#include "platform/core/file_output.h"

namespace tarmac {

Rgba8 Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  // Four bytes per pixel, row after row: in a 10-wide image (3, 2) starts at byte (2 * 10 + 3) * 4
  // = 92.
  const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool WritePng(const Picture& image, const std::string& path, std::string* error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    if (error) *error = "cannot write '" + path + "': the image is empty";
    return false;
  }
  // Encoded into memory, then written through the platform's writer, which checks every byte:
  // the encoder's own file writer does not, so a full device passed for a written screenshot.
  std::string bytes;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    if (error) *error = "cannot write the PNG file '" + path + "': the image could not be encoded";
    return false;
  }
  std::string why;
  if (!WriteWholeFile(path, bytes, &why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}

}  // namespace tarmac
