#pragma once
// Textures read from image files (PNG, JPEG, TGA, BMP) into RGBA rows from the top.
#include <memory>
#include <string>

#include "platform/render/texture.h"

namespace tarmac {

// nullptr, with `error` naming the file and what was wrong, when it cannot be read.
// Every call gives a texture of its own; a file read before with the same bytes is not decoded
// again.
std::shared_ptr<Texture> LoadTextureFile(const std::string& path, std::string* error);
// Drops the decodes LoadTextureFile keeps, so the next load of each file decodes it (benchmarks).
void ForgetDecodedTextureFiles();

}  // namespace tarmac
