/*
 * Registers the members of a standings entry by name, the kart and its colour as plain fields and
 * the rest as runtime ones.
 */
#include "karts/kart_place.h"

namespace tarmac {

void KartPlace::Describe(TypeInfo<KartPlace>& t) {
  t.Field("KartTransform", &KartPlace::KartTransform)
      .Field("Color", &KartPlace::Color)
      .RuntimeField("Data", &KartPlace::Data)
      .RuntimeField("Laps", &KartPlace::Laps)
      .RuntimeField("Dot", &KartPlace::_dot)
      .RuntimeField("Material", &KartPlace::_material);
}

}  // namespace tarmac
