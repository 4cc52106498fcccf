/*
 * Exposes the mesh field to the type system under "mesh".
 */
#include "platform/render/mesh_filter.h"

namespace tarmac {

void MeshFilter::Describe(TypeInfo<MeshFilter>& t) { t.Field("mesh", &MeshFilter::mesh); }
TARMAC_REGISTER(MeshFilter)

}  // namespace tarmac
