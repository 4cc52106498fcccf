/*
 * Maps a texture's instance id to a GL name and the version and size last uploaded. Get compares
 * these with the asset and uploads on a difference, while Collect drops entries whose asset has
 * gone. All of it issues GL calls, so the context that owns the names must be current, including
 * at destruction if anything is still cached.
 */
#include "platform/render/texture_cache.h"

#include "platform/render/gl.h"

namespace tarmac {

namespace {
void Configure() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}
}  // namespace

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
  for (auto& [id, e] : entries_) glDeleteTextures(1, &e.name);
  entries_.clear();
  if (white_) glDeleteTextures(1, &white_);
  // Zero makes White() build the texture again if it is asked for after a clear.
  white_ = 0;
}

unsigned TextureCache::White() {
  if (!white_) {
    const unsigned char px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    Configure();
  }
  return white_;
}

unsigned TextureCache::Get(const Texture* t) {
  if (!t || t->IsDestroyed() || t->width <= 0 || t->height <= 0 ||
      t->pixels.size() != static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4)
    return White();
  auto [it, added] = entries_.try_emplace(t->InstanceId());
  Entry& e = it->second;
  if (added) {
    glGenTextures(1, &e.name);
    // A weak reference, so the cache does not keep the asset alive and Collect can see when it has
    // gone.
    e.owner = std::const_pointer_cast<Object>(t->weak_from_this().lock());
  } else if (e.version == t->version && e.width == t->width && e.height == t->height) {
    // Returns without binding, whereas an upload leaves the texture bound; callers cannot count on
    // either.
    return e.name;
  }
  glBindTexture(GL_TEXTURE_2D, e.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The same size reuses the existing storage. A new entry has none yet, and a change from 64x64
  // to 128x64 needs a new allocation.
  if (e.width == t->width && e.height == t->height && !added) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
    Configure();
  }
  e.version = t->version;
  e.width = t->width;
  e.height = t->height;
  return e.name;
}

void TextureCache::Collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto owner = it->second.owner.lock();
    // A destroyed asset may still be held by someone. Get already answers white for it, so its
    // copy can go.
    if (!owner || owner->IsDestroyed()) {
      glDeleteTextures(1, &it->second.name);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tarmac
