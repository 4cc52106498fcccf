/*
 * Decodes an image with stb_image and copies the pixels into a new Texture, which then owns them.
 */
#include "platform/render/texture_file.h"

#include <stb_image.h>

#include <cstring>

namespace tarmac {

std::shared_ptr<Texture> LoadTextureFile(const std::string& path, std::string* error) {
  int w = 0, h = 0, channels = 0;
  // The 4 forces RGBA whatever the file holds, which the size computed below depends on;
  // `channels` receives the file's own count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = "cannot read the image file '" + path + "': " + stbi_failure_reason();
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  t->path = path;
  t->width = w;
  t->height = h;
  t->pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  std::memcpy(t->pixels.data(), data, t->pixels.size());
  stbi_image_free(data);
  return t;
}

}  // namespace tarmac
