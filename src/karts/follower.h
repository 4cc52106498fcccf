#pragma once
// Follower: stands on the road's path a fixed path distance ahead of the probe's projection
// (behind it for a negative shift); past the ends of an open path it waits at the end.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class PathIntersectionDataChecker;
class SplineFormer;

class Follower : public Behaviour {
 public:
  void Update() override;

  static void Describe(TypeInfo<Follower>& t);

 private:
  Ref<SplineFormer> _splineFormer;
  Ref<PathIntersectionDataChecker> _target;
  float _shift = 0;
};

}  // namespace tarmac
