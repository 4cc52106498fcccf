#pragma once
// Asset: something loaded from a file (or generated) and shared by owning pointers: object
// templates, meshes, clips, textures. Fields name assets in scene files as "@path".
#include <string>

#include "platform/core/object.h"

namespace tarmac {

class Asset : public Object {
 public:
  // Where it came from: the path as a scene names it (without '@'), or a generated name.
  std::string path;
  void Destroy() { MarkDestroyed(); }
};

}  // namespace tarmac
