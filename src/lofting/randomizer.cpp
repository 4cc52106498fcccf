/*
 * Computes the loft angle afresh from level time each frame, carrying no angle over, then
 * invalidates the mesh.
 */
#include "lofting/randomizer.h"

#include <cmath>

#include "platform/core/engine.h"
#include "spline/spline_former.h"

namespace tarmac {

void Randomizer::Start() { splineFormer = gameObject().GetComponent<SplineFormer>(); }

void Randomizer::Update() {
  SplineFormer& spline = splineFormer.Checked();
  // At pi / 2 seconds this gives 180.
  spline.LoftAngle = std::sin(engine().time.timeSinceLevelLoad()) * 180.0f;
  spline.InvalidateMesh();
}

void Randomizer::Describe(TypeInfo<Randomizer>& t) { t.Field("splineFormer", &Randomizer::splineFormer); }

TARMAC_REGISTER(Randomizer)

}  // namespace tarmac
