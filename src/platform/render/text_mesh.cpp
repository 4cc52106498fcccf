/*
 * Exposes the text component's fields to reflection under their own names and registers the type.
 */
#include "platform/render/text_mesh.h"

namespace tarmac {

void TextMesh::Describe(TypeInfo<TextMesh>& t) {
  t.Field("text", &TextMesh::text)
      .Field("color", &TextMesh::color)
      .Field("characterSize", &TextMesh::characterSize)
      .Field("anchor", &TextMesh::anchor);
}
TARMAC_REGISTER(TextMesh)

}  // namespace tarmac
