#include "flow/scenery_density.h"

#include <cmath>

#include "flow/game_settings.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace tarmac {

void Scenery_Density::Describe(TypeInfo<Scenery_Density>& t) {
  t.Field("scenery", &Scenery_Density::scenery).RuntimeField("density", &Scenery_Density::density);
}
TARMAC_REGISTER(Scenery_Density)

bool Scenery_Density::Keeps(int index, float share) {
  if (share >= 1) return true;
  if (!(share > 0)) return false;
  // Child i is kept when the running count of kept children steps up at it; the small margin
  // keeps 0.7 * 10 from rounding just under 7.
  return std::floor(static_cast<float>(index + 1) * share + 1e-4f) > std::floor(static_cast<float>(index) * share + 1e-4f);
}

void Scenery_Density::Update() {
  const float share = GameSettings::Current(engine()).SceneryDensity();
  if (share == density && !firstApply_) return;
  firstApply_ = false;
  density = share;
  if (!scenery) return;
  int i = 0;
  for (Transform* child : scenery->children()) {
    const bool keep = Keeps(i++, share);
    if (child->gameObject().activeSelf() != keep) child->gameObject().SetActive(keep);
  }
}

}  // namespace tarmac
