#pragma once
// The 32 x 32 collision matrix of the object layers: which layers meet which. Symmetric, all
// pairs meeting by default. Bullet's filters take it as one group bit and one mask per object.
#include <array>
#include <cstdint>

namespace tarmac {

inline constexpr int kLayerCount = 32;
// Every layer, as a layer mask.
inline constexpr int kAllLayers = -1;

class LayerCollisionMatrix {
 public:
  LayerCollisionMatrix() { rows_.fill(0xFFFFFFFFu); }

  // Throws ArgumentOutOfRangeError naming the layer when either is outside 0..31.
  void Ignore(int a, int b, bool ignore);
  bool Collides(int a, int b) const;
  // The layers a layer meets, one bit each.
  std::uint32_t MaskOf(int layer) const;

  // Throws ArgumentOutOfRangeError unless 0 <= layer < 32; `what` names the argument.
  static void CheckLayer(int layer, const char* what);

 private:
  std::array<std::uint32_t, kLayerCount> rows_{};
};

}  // namespace tarmac
