#pragma once
// MeshFilter: which mesh an object shows; its MeshRenderer says how.
#include <memory>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace tarmac {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;

  static void Describe(TypeInfo<MeshFilter>& t);
};

}  // namespace tarmac
