#pragma once
// Scenery_Density: thins the scenery out at the lower graphics qualities. Of the children of
// `scenery`, an even spread of the share the quality allows stays shown (all at High); the rest
// is hidden. It follows the setting every frame, so a change shows at once.
#include "platform/core/component.h"

namespace tarmac {

class Scenery_Density : public Behaviour {
 public:
  Ref<Transform> scenery;
  float density = 1;  // the share applied last

  void Start() override { Update(); }
  void Update() override;

  // Whether child `index` is shown at `share`: evenly spread, so of n children floor(n * share)
  // stay.
  static bool Keeps(int index, float share);

  static void Describe(TypeInfo<Scenery_Density>& t);

 private:
  bool firstApply_ = true;
};

}  // namespace tarmac
