/*
 * Bends vertices in blocks of four or eight, turning offsets by their section's frame and shifting
 * them to its origin plus its bezier term, with normals and tangents turned alike when asked for.
 * Bend picks a kernel by the width asked for and what the processor can run. Either kernel first
 * spreads the frames into the caller's scratch lanes, then walks the blocks, which read those
 * lanes by section number, so the filling must come first. The two kernels add and multiply in the
 * same order.
 */
#include "lofting/segment_bend.h"

#include <cstring>

#include "platform/math/float_lanes.h"
#include "platform/math/vector4.h"

namespace tarmac::segment_bend {

namespace {

using lanes::F4;
using lanes::F8;
using lanes::I4;
using lanes::I8;
using lanes::LoadInto;
using lanes::StoreFrom;

// The kernels walk vertices and tangents as plain float arrays, so padding in either type would
// shift all elements after the first.
static_assert(sizeof(Vector3) == 3 * sizeof(float) && sizeof(Vector4) == 4 * sizeof(float));

// The blocks of `count` vertices, `L` (four or eight floats) at a time: loaded from the lane
// arrays and stored straight into the outputs, in the order the one-by-one bend adds.
template <int count, class L>
[[gnu::always_inline]] inline void BendBlocks(const Block* blocks, const Spread<count>* spread, std::size_t n,
                                              const FrameLanes* frames, const float* sourceTangents, float* vertices,
                                              float* normals, float* tangents) {
  constexpr int w = sizeof(L) / sizeof(float);
  // A block must fill whole vectors, or the last store would run into the next block's vertices.
  // Four vertices are 12 floats: three vectors of four, but one and a half of eight.
  static_assert((3 * count) % w == 0 && (4 * count) % w == 0);
  for (std::size_t b = 0; b < n; ++b) {
    const Block block = blocks[b];
    const FrameLanes& f = frames[block.section];
    const Spread<count>& in = spread[b];
    // The index is widened before the pointer moves, and block.first counts vertices: a block with
    // first = 8 starts at float 24 here and at float 32 in the tangents.
    float* v = vertices + 3 * static_cast<std::ptrdiff_t>(block.first);
#pragma GCC unroll 8
    // Float q is coordinate q % 3 of vertex q / 3, so vectors straddle vertices: with w = 4, the
    // one at q = 4 holds y and z of vertex 1, then x and y of vertex 2. The frame's lanes repeat
    // with the same period of three, so the same q serves both.
    for (int q = 0; q < 3 * count; q += w) {
      L origin, x, y, z, ox, oy, oz, bezier;
      LoadInto(origin, f.origin + q), LoadInto(bezier, f.bezier + q);
      LoadInto(x, f.x + q), LoadInto(y, f.y + q), LoadInto(z, f.z + q);
      LoadInto(ox, in.ox + q), LoadInto(oy, in.oy + q), LoadInto(oz, in.oz + q);
      // The brackets fix the order of rounding; regrouping the sum can change the last bits.
      const L placed = (origin + ((x * ox + y * oy) + z * oz)) + bezier;
      StoreFrom(v + q, placed);
    }
    // Normals are optional. They take the turn alone, without origin or bezier, and are not
    // brought back to unit length.
    if (normals) {
      float* out = normals + 3 * static_cast<std::ptrdiff_t>(block.first);
#pragma GCC unroll 8
      for (int q = 0; q < 3 * count; q += w) {
        L x, y, z, nx, ny, nz;
        LoadInto(x, f.x + q), LoadInto(y, f.y + q), LoadInto(z, f.z + q);
        LoadInto(nx, in.nx + q), LoadInto(ny, in.ny + q), LoadInto(nz, in.nz + q);
        const L turned = (x * nx + y * ny) + z * nz;
        StoreFrom(out + q, turned);
      }
    }
    if (tangents) {
      // Each tangent's components spread over its four lanes from the source as it is, and
      // the fourth lane cleared (to +0, whatever the source holds there).
      const float* from = sourceTangents + 4 * static_cast<std::ptrdiff_t>(block.first);
      float* out = tangents + 4 * static_cast<std::ptrdiff_t>(block.first);
      L x, y, z;
      // Loaded once per block: a tangent is four floats, so these columns line up with whole
      // tangents at any q.
      LoadInto(x, f.tx), LoadInto(y, f.ty), LoadInto(z, f.tz);
#pragma GCC unroll 8
      for (int q = 0; q < 4 * count; q += w) {
        L t;
        LoadInto(t, from + q);
        L turned;
        if constexpr (w == 8) {
          const L tx = __builtin_shufflevector(t, t, 0, 0, 0, 0, 4, 4, 4, 4);
          const L ty = __builtin_shufflevector(t, t, 1, 1, 1, 1, 5, 5, 5, 5);
          const L tz = __builtin_shufflevector(t, t, 2, 2, 2, 2, 6, 6, 6, 6);
          // The columns' zero in the fourth lane is not enough by itself: 0 times a negative
          // number is -0, and 0 times infinity is not a number. Masking the bits gives +0 in both
          // cases.
          const I8 keep = {-1, -1, -1, 0, -1, -1, -1, 0};
          turned = reinterpret_cast<L>(reinterpret_cast<I8>((x * tx + y * ty) + z * tz) & keep);
        } else {
          const L tx = __builtin_shufflevector(t, t, 0, 0, 0, 0);
          const L ty = __builtin_shufflevector(t, t, 1, 1, 1, 1);
          const L tz = __builtin_shufflevector(t, t, 2, 2, 2, 2);
          const I4 keep = {-1, -1, -1, 0};
          turned = reinterpret_cast<L>(reinterpret_cast<I4>((x * tx + y * ty) + z * tz) & keep);
        }
        StoreFrom(out + q, turned);
      }
    }
  }
}

// Each frame spread to its lanes, `L` at a time: a column's three floats repeated (the lanes
// of eight hold them two and two thirds times), and the tangents' columns with a zero after,
// twice.
template <class L>
[[gnu::always_inline]] inline void FillLanes(const Frame* frames, std::size_t count, FrameLanes* lanes) {
  constexpr int w = sizeof(L) / sizeof(float);
  for (std::size_t f = 0; f < count; ++f) {
    const Frame& frame = frames[f];
    FrameLanes& out = lanes[f];
    const Vector3* columns[5] = {&frame.origin, &frame.bezier, &frame.x, &frame.y, &frame.z};
    float* rows[5] = {out.origin, out.bezier, out.x, out.y, out.z};
    for (int c = 0; c < 5; ++c) {
      const F4 a = {columns[c]->x, columns[c]->y, columns[c]->z, 0};
      if constexpr (w == 8) {
        // Float i of the 24 holds coordinate i % 3, so the second vector starts at z (8 % 3 = 2)
        // and the third at y (16 % 3 = 1).
        const F8 p0 = __builtin_shufflevector(a, a, 0, 1, 2, 0, 1, 2, 0, 1);
        const F8 p1 = __builtin_shufflevector(a, a, 2, 0, 1, 2, 0, 1, 2, 0);
        const F8 p2 = __builtin_shufflevector(a, a, 1, 2, 0, 1, 2, 0, 1, 2);
        StoreFrom(rows[c], p0), StoreFrom(rows[c] + 8, p1), StoreFrom(rows[c] + 16, p2);
      } else {
        const F4 p0 = __builtin_shufflevector(a, a, 0, 1, 2, 0);
        const F4 p1 = __builtin_shufflevector(a, a, 1, 2, 0, 1);
        const F4 p2 = __builtin_shufflevector(a, a, 2, 0, 1, 2);
        // Twelve floats are four whole repeats of the column, so the same three vectors written
        // twice fill the 24.
        for (int q = 0; q < 24; q += 12)
          StoreFrom(rows[c] + q, p0), StoreFrom(rows[c] + q + 4, p1), StoreFrom(rows[c] + q + 8, p2);
      }
    }
    const Vector3* turn[3] = {&frame.x, &frame.y, &frame.z};
    float* tangentRows[3] = {out.tx, out.ty, out.tz};
    for (int c = 0; c < 3; ++c) {
      const F4 t = {turn[c]->x, turn[c]->y, turn[c]->z, 0};
      StoreFrom(tangentRows[c], t), StoreFrom(tangentRows[c] + 4, t);
    }
  }
}

void BendFour(const Blocks& b, const Frame* frames, std::size_t frameCount, FrameLanes* lanes, float* vertices,
              float* normals, float* tangents) {
  // The lanes need room for frameCount entries, and whatever they held there is overwritten.
  FillLanes<F4>(frames, frameCount, lanes);
  const float* st = reinterpret_cast<const float*>(b.tangents);
  BendBlocks<4, F4>(b.four, b.fourSpread, b.fourCount, lanes, st, vertices, normals, tangents);
  BendBlocks<8, F4>(b.eight, b.eightSpread, b.eightCount, lanes, st, vertices, normals, tangents);
}

#if defined(__x86_64__) || defined(__i386__)
#define TARMAC_BEND_EIGHT 1
// Built for AVX2 without fused multiply-adds: every product and sum rounds on its own, as in
// the four-lane kernel.
__attribute__((target("avx2"))) void BendEight(const Blocks& b, const Frame* frames, std::size_t frameCount,
                                               FrameLanes* lanes, float* vertices, float* normals, float* tangents) {
  FillLanes<F8>(frames, frameCount, lanes);
  const float* st = reinterpret_cast<const float*>(b.tangents);
  // Blocks of four stay on four-float vectors here too, since their 12 position floats do not
  // divide by eight.
  BendBlocks<4, F4>(b.four, b.fourSpread, b.fourCount, lanes, st, vertices, normals, tangents);
  BendBlocks<8, F8>(b.eight, b.eightSpread, b.eightCount, lanes, st, vertices, normals, tangents);
}
#endif

}  // namespace

Lanes Widest() {
  return lanes::HasEightLanes() ? Lanes::kEight : Lanes::kFour;
}

void Bend(Lanes width, const Blocks& blocks, const Frame* frames, std::size_t frameCount, FrameLanes* lanes,
          Vector3* vertices, Vector3* normals, Vector4* tangents) {
  float* v = reinterpret_cast<float*>(vertices);
  float* n = reinterpret_cast<float*>(normals);
  float* t = reinterpret_cast<float*>(tangents);
#ifdef TARMAC_BEND_EIGHT
  // The processor is asked again even when the caller wants eight, because AVX2 instructions fault
  // where they are not supported; such a call falls through to the four-lane kernel.
  if (width == Lanes::kEight && Widest() == Lanes::kEight) return BendEight(blocks, frames, frameCount, lanes, v, n, t);
#endif
  (void)width;
  BendFour(blocks, frames, frameCount, lanes, v, n, t);
}

}  // namespace tarmac::segment_bend
