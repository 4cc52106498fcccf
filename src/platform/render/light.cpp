/*
 * Describes a light's fields and defines the starting ambient colour, a single static value listed
 * alongside them.
 */
#include "platform/render/light.h"

namespace tarmac {

Color Light::ambientLight{0.35f, 0.37f, 0.42f, 1};

void Light::Describe(TypeInfo<Light>& t) {
  t.Field("color", &Light::color).Field("intensity", &Light::intensity)
      .Field("lampsLit", &Light::lampsLit)
      .Field("ambientScale", &Light::ambientScale).Static("ambientLight", &Light::ambientLight);
}
TARMAC_REGISTER(Light)

}  // namespace tarmac
