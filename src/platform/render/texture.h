#pragma once
// A picture for materials and UI images: RGBA pixels, loaded from a file or made in code. The
// renderer uploads it when it is first drawn and again after `version` changes.
#include <cstdint>
#include <vector>

#include "platform/core/asset.h"

namespace tarmac {

class Texture : public Asset {
 public:
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, rows from the top
  unsigned version = 0;              // bump after changing the pixels
};

}  // namespace tarmac
