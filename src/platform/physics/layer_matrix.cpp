/*
 * Keeps which layers meet as one 32-bit row per layer and checks a layer before using it as an
 * index or shift. Ignore writes both rows of a pair, so the order of the two layers makes no
 * difference.
 */
#include "platform/physics/layer_matrix.h"

#include <string>

#include "platform/core/errors.h"

namespace tarmac {

void LayerCollisionMatrix::CheckLayer(int layer, const char* what) {
  if (layer < 0 || layer >= kLayerCount) {
    throw ArgumentOutOfRangeError(std::string(what) + " " + std::to_string(layer) + " is outside the layers 0..31");
  }
}

void LayerCollisionMatrix::Ignore(int a, int b, bool ignore) {
  CheckLayer(a, "layer");
  CheckLayer(b, "layer");
  // Ignoring layers 2 and 5 clears bit 5 of row 2, then bit 2 of row 5.
  auto set = [ignore](std::uint32_t& row, int bit) {
    if (ignore) row &= ~(1u << bit);
    else row |= 1u << bit;
  };
  set(rows_[a], b);
  set(rows_[b], a);
}

bool LayerCollisionMatrix::Collides(int a, int b) const {
  CheckLayer(a, "layer");
  CheckLayer(b, "layer");
  return (rows_[a] >> b) & 1u;
}

std::uint32_t LayerCollisionMatrix::MaskOf(int layer) const {
  CheckLayer(layer, "layer");
  return rows_[layer];
}

}  // namespace tarmac
