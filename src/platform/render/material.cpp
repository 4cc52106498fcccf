/*
 * Lists the material's colour, texture and lit flag for reflection.
 */
#include "platform/render/material.h"

namespace tarmac {

void Material::Describe(TypeInfo<Material>& t) {
  t.Field("color", &Material::color).Field("texture", &Material::texture).Field("lit", &Material::lit);
}

}  // namespace tarmac
