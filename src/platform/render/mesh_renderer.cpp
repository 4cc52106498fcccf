/*
 * Exposes four fields by name to the type system; Describe chains the calls on one TypeInfo.
 */
#include "platform/render/mesh_renderer.h"

namespace tarmac {

void MeshRenderer::Describe(TypeInfo<MeshRenderer>& t) {
  t.Field("color", &MeshRenderer::color).Field("texture", &MeshRenderer::texture).Field("lit", &MeshRenderer::lit)
      .Field("material", &MeshRenderer::material);
}
TARMAC_REGISTER(MeshRenderer)

}  // namespace tarmac
