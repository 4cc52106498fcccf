#pragma once
// Textures read from image files (PNG, JPEG, TGA, BMP) into RGBA rows from the top.
#include <memory>
#include <string>

#include "platform/render/texture.h"

namespace tarmac {

// nullptr, with `error` naming the file and what was wrong, when it cannot be read.
std::shared_ptr<Texture> LoadTextureFile(const std::string& path, std::string* error);

}  // namespace tarmac
