#pragma once
// TextureCache: GPU copies of Texture assets, uploaded when first drawn and again after their
// version changes, plus a 1x1 white texture that stands for "no texture".
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/texture.h"

namespace tarmac {

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture name to bind: the texture's copy, or the white one for none (or for a
  // texture whose pixel count does not match its size).
  unsigned Get(const Texture* texture);
  unsigned White();
  void Collect();
  void Clear();

 private:
  struct Entry {
    unsigned name = 0;
    unsigned version = 0;
    int width = 0, height = 0;
    std::weak_ptr<Object> owner;
  };
  std::unordered_map<std::uint64_t, Entry> entries_;
  unsigned white_ = 0;
};

}  // namespace tarmac
