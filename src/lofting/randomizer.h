#pragma once
// Randomizer: swings the LoftAngle of the spline on its own object between -180 and 180
// degrees, a full swing every 2 pi seconds of level time, so its road twists continuously and
// is rebuilt every frame.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class SplineFormer;

class Randomizer : public Behaviour {
 public:
  // The driven spline: the one on this object, taken before the first frame.
  Ref<SplineFormer> splineFormer;

  void Start() override;
  void Update() override;

  static void Describe(TypeInfo<Randomizer>& t);
};

}  // namespace tarmac
