#include "platform/render/texture_file.h"

#include <stb_image.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/parsed_file_cache.h"

namespace tarmac {

namespace {

// Every level names the same few pictures; more than any level's worth stay decoded.
ParsedFileCache<Texture>& DecodedTextureFiles() {
  static ParsedFileCache<Texture> cache(64);
  return cache;
}

}  // namespace

std::shared_ptr<Texture> LoadTextureFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the image file '" + path + "': can't fopen";
    return nullptr;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::shared_ptr<const Texture> decoded = DecodedTextureFiles().Get(path, bytes.str(), [&](const std::string& file) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()),
                                                static_cast<int>(file.size()), &w, &h, &channels, 4);
    if (!data) {
      if (error) *error = "cannot read the image file '" + path + "': " + stbi_failure_reason();
      return std::shared_ptr<const Texture>();
    }
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return std::shared_ptr<const Texture>(std::move(t));
  });
  if (!decoded) return nullptr;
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
