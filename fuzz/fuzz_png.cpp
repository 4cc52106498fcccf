// Images: any file is read into a texture of a usable size or refused with a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/render/texture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = tarmac::fuzz::WriteInput("image.png", data, size);
  std::string error;
  auto texture = tarmac::LoadTextureFile(path, &error);
  if (texture) {
    if (texture->width <= 0 || texture->height <= 0 || texture->width > tarmac::kMaxTextureSide ||
        texture->height > tarmac::kMaxTextureSide) {
      std::abort();
    }
  } else {
    tarmac::fuzz::CheckRefusal(error, path);
  }
  return 0;
}
