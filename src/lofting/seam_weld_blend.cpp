// The normal blends of pairs that share no vertex, four at a time: each pair has its own two
// normals, so the order does not matter.
#include <cstddef>

#include "lofting/seam_weld.h"
#include "lofting/seam_weld_detail.h"

namespace tarmac::seam_weld_detail {

void BlendApart(const int* from, const int* to, std::size_t count, Vector3* na, Vector3* nb) {
  for (std::size_t first = 0; first < count; first += 4) {
    // A short batch repeats its first pair in the lanes it does not use.
    const std::size_t used = count - first < 4 ? count - first : 4;
    std::size_t f[4], t[4];
    for (std::size_t j = 0; j < 4; ++j) {
      f[j] = static_cast<std::size_t>(from[first + (j < used ? j : 0)]);
      t[j] = static_cast<std::size_t>(to[first + (j < used ? j : 0)]);
    }
    // Four pairs of neighbours on both sides (the rings' usual way) move as three loads and
    // three stores a side.
    const bool runs = used == 4 && f[1] == f[0] + 1 && f[2] == f[0] + 2 && f[3] == f[0] + 3 && t[1] == t[0] + 1 &&
                      t[2] == t[0] + 2 && t[3] == t[0] + 3;
    VectorLanes a, b;
    if (runs) {
      a = LoadRun(na + f[0]);
      b = LoadRun(nb + t[0]);
    } else {
      a = VectorLanes{{na[f[0]].x, na[f[1]].x, na[f[2]].x, na[f[3]].x},
                      {na[f[0]].y, na[f[1]].y, na[f[2]].y, na[f[3]].y},
                      {na[f[0]].z, na[f[1]].z, na[f[2]].z, na[f[3]].z}};
      b = VectorLanes{{nb[t[0]].x, nb[t[1]].x, nb[t[2]].x, nb[t[3]].x},
                      {nb[t[0]].y, nb[t[1]].y, nb[t[2]].y, nb[t[3]].y},
                      {nb[t[0]].z, nb[t[1]].z, nb[t[2]].z, nb[t[3]].z}};
    }
    // Vector3::Dot's sums, facing the same way or not.
    const unsigned facing = LaneBits(a.x * b.x + a.y * b.y + a.z * b.z > Lanes{0, 0, 0, 0});
    VectorLanes blend;
    const unsigned fast = LaneBits(HalfwayLanes(a, b, blend));
    if (runs && (facing & fast) == 15) {
      StoreRun(blend, na + f[0]);
      StoreRun(blend, nb + t[0]);
      continue;
    }
    for (std::size_t j = 0; j < used; ++j) {
      if (!(facing >> j & 1)) continue;
      na[f[j]] = nb[t[j]] = fast >> j & 1 ? Vector3{blend.x[j], blend.y[j], blend.z[j]} : HalfwayNormal(na[f[j]], nb[t[j]]);
    }
  }
}

}  // namespace tarmac::seam_weld_detail
