#pragma once
// ProceduralSpline: gives the spline on its own object a set number of nodes laid out on a sine
// wave running along world +z with its swing along world x. Lays the nodes out before its first
// frame and again whenever its settings are edited while the game runs.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class SplineFormer;

class ProceduralSpline : public Behaviour {
 public:
  // Removes or adds nodes to reach _nodesNumber, places every node on the wave and asks the
  // spline for a rebuild. MissingReferenceError without a SplineFormer on the object;
  // ArgumentOutOfRangeError for a negative node count.
  void UpdateNodes();

  void Start() override;
  void OnEditedAtRunTime() override;

  static void Describe(TypeInfo<ProceduralSpline>& t);

 private:
  // Stored with the scene; the editor offers them over 2..30, 0.1..0.5 and 1..10.
  int _nodesNumber = 4;
  float _step = 0.25f;  // phase step between nodes, in half turns
  float _scale = 5;     // amplitude and length scale of the wave
  Ref<SplineFormer> _sf;
};

}  // namespace tarmac
