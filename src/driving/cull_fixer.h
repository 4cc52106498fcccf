#pragma once
// cullFixer: on a camera of a curved-world scene. The bent world shows things the normal view
// would cull, so the main camera culls with a field of view of 179 degrees and draws with the
// one it had before the first frame.
#include "platform/core/component.h"

namespace tarmac {

class cullFixer : public Behaviour {
 public:
  float originalValue = 60;

  void Start() override;
  void OnPreCull() override;
  void OnPreRender() override;

  static constexpr float kCullingFieldOfView = 179;

  static void Describe(TypeInfo<cullFixer>& t);
};

}  // namespace tarmac
