#pragma once
// An object template: one object tree stored in a file, copied into the scene on demand.
#include <memory>
#include <string>

#include "platform/core/asset.h"
#include "platform/core/engine.h"

namespace tarmac {

class ObjectTemplate : public Asset {
 public:
  struct Data;  // the parsed file; kept out of this header
  std::shared_ptr<const Data> data;
};

// Creates a copy of the template at a world position and rotation, under `parent` when given
// (else at the root of the active scene). Its behaviours are created and enabled as the call
// returns. Throws MissingReferenceError for an unset template and SceneLoadError for bad data.
GameObject* Instantiate(Engine& engine, const std::shared_ptr<ObjectTemplate>& original, Vector3 position,
                        Quaternion rotation, Transform* parent = nullptr);

}  // namespace tarmac
