#pragma once
// Textures read from PNG files into RGBA rows from the top.
#include <memory>
#include <string>

#include "platform/render/texture.h"

namespace tarmac {

// The widest and tallest image a texture may be: what every renderer the game runs on can hold,
// and 64 MB of pixels at most.
inline constexpr int kMaxTextureSide = 4096;

// nullptr, with `error` naming the file and what was wrong, when it cannot be read: a file that
// is not a PNG, larger than kMaxAssetFileBytes, wider or taller than kMaxTextureSide (refused
// from its header, before decoding), or damaged. Every call gives a texture of its own; a file
// read before with the same bytes is not decoded again.
std::shared_ptr<Texture> LoadTextureFile(const std::string& path, std::string* error);
// Drops the decodes LoadTextureFile keeps, so the next load of each file decodes it (benchmarks).
void ForgetDecodedTextureFiles();

}  // namespace tarmac
