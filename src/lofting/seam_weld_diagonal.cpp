// The ring weld's quickest way: two rings of one size, each a run of neighbouring vertices,
// that run one way along an axis. Then the vertex of the later ring in place k can meet only the
// earlier ring's vertex in place k when, along that axis, the earlier ring's vertices k - 1 and
// k + 1 lie further than the welding distance from it (and k + 1 from k, for after a move):
// four places at a time, those are a few comparisons, and so are the moves and the blends
// (eight at a time where the processor can).
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "lofting/seam_weld.h"
#include "lofting/seam_weld_detail.h"

namespace tarmac {

using namespace seam_weld_detail;

namespace {

// Up to four neighbouring vectors from `v` (`count` of them) as lanes. Where fewer than four
// are left and the run has four before its end (`back`), the last four are read and turned so
// that the first `count` lanes are those wanted; the lanes past them hold vectors before them.
// Else the lanes past them repeat the first.
inline __attribute__((always_inline)) VectorLanes LoadSome(const Vector3* v, std::size_t count, bool back) {
  if (count >= 4) return LoadRun(v);
  if (back) {
    const VectorLanes r = LoadRun(v + count - 4);
    if (count == 1)
      return {__builtin_shufflevector(r.x, r.x, 3, 0, 1, 2), __builtin_shufflevector(r.y, r.y, 3, 0, 1, 2),
              __builtin_shufflevector(r.z, r.z, 3, 0, 1, 2)};
    if (count == 2)
      return {__builtin_shufflevector(r.x, r.x, 2, 3, 0, 1), __builtin_shufflevector(r.y, r.y, 2, 3, 0, 1),
              __builtin_shufflevector(r.z, r.z, 2, 3, 0, 1)};
    return {__builtin_shufflevector(r.x, r.x, 1, 2, 3, 0), __builtin_shufflevector(r.y, r.y, 1, 2, 3, 0),
            __builtin_shufflevector(r.z, r.z, 1, 2, 3, 0)};
  }
  Vector3 some[4];
  for (std::size_t j = 0; j < 4; ++j) some[j] = v[j < count ? j : 0];
  return LoadRun(some);
}

// The blends of the met pairs (bit j of `hits`: a's and b's vertex j) of four neighbouring
// pairs: the blended lanes stored and the others stored back as they were, three loads and
// three stores a side; the lanes the fast steps hand to the slerp go one by one.
inline __attribute__((always_inline)) void BlendBlock(Vector3* na, Vector3* nb, unsigned hits) {
  const VectorLanes a = LoadRun(na), b = LoadRun(nb);
  const Masks facing = a.x * b.x + a.y * b.y + a.z * b.z > Lanes{0, 0, 0, 0};
  VectorLanes blend;
  const Masks fast = HalfwayLanes(a, b, blend);
  const Masks met = (Masks{1, 2, 4, 8} & static_cast<int>(hits)) != 0;
  const Masks take = met & facing & fast;
  const VectorLanes outA = {take ? blend.x : a.x, take ? blend.y : a.y, take ? blend.z : a.z};
  const VectorLanes outB = {take ? blend.x : b.x, take ? blend.y : b.y, take ? blend.z : b.z};
  StoreRun(outA, na);
  StoreRun(outB, nb);
  for (unsigned slow = LaneBits(met & facing & ~fast); slow != 0; slow &= slow - 1) {
    const int j = __builtin_ctz(slow);
    na[j] = nb[j] = HalfwayNormal(na[j], nb[j]);
  }
}

#if defined(__x86_64__)
// BlendBlock for eight neighbouring pairs at once, where the processor has eight-wide lanes:
// HalfwayLanes' steps in the same order, eight lanes wide, so each lane is the same to the bit.
__attribute__((target("avx2"))) void BlendEight(Vector3* na, Vector3* nb, unsigned hits) {
  const VectorLanes a0 = LoadRun(na), a1 = LoadRun(na + 4), b0 = LoadRun(nb), b1 = LoadRun(nb + 4);
  const Lanes8 ax = __builtin_shufflevector(a0.x, a1.x, 0, 1, 2, 3, 4, 5, 6, 7);
  const Lanes8 ay = __builtin_shufflevector(a0.y, a1.y, 0, 1, 2, 3, 4, 5, 6, 7);
  const Lanes8 az = __builtin_shufflevector(a0.z, a1.z, 0, 1, 2, 3, 4, 5, 6, 7);
  const Lanes8 bx = __builtin_shufflevector(b0.x, b1.x, 0, 1, 2, 3, 4, 5, 6, 7);
  const Lanes8 by = __builtin_shufflevector(b0.y, b1.y, 0, 1, 2, 3, 4, 5, 6, 7);
  const Lanes8 bz = __builtin_shufflevector(b0.z, b1.z, 0, 1, 2, 3, 4, 5, 6, 7);
  const Lanes8 zero = {};
  const Masks8 facing = ax * bx + ay * by + az * bz > zero;
  const Lanes8 lengthA = _mm256_sqrt_ps(ax * ax + ay * ay + az * az);
  const Lanes8 lengthB = _mm256_sqrt_ps(bx * bx + by * by + bz * bz);
  const Lanes8 sx = ax * lengthB + bx * lengthA, sy = ay * lengthB + by * lengthA, sz = az * lengthB + bz * lengthA;
  const Lanes8 sumSquared = sx * sx + sy * sy + sz * sz;
  const Lanes8 product = lengthA * lengthB;
  const Masks8 fast = (lengthA > Mathf::kNormalizeEpsilon) & (lengthB > Mathf::kNormalizeEpsilon) &
                      (lengthA < kLongNormal) & (lengthB < kLongNormal) & (sumSquared >= 0.5f * product * product);
  const Lanes8 scale = (lengthA + (lengthB - lengthA) * 0.5f) / _mm256_sqrt_ps(sumSquared);
  const Masks8 met = (Masks8{1, 2, 4, 8, 16, 32, 64, 128} & static_cast<int>(hits)) != 0;
  const Masks8 take = met & facing & fast;
  const Lanes8 x = take ? sx * scale : ax, y = take ? sy * scale : ay, z = take ? sz * scale : az;
  const Lanes8 u = take ? sx * scale : bx, v = take ? sy * scale : by, w = take ? sz * scale : bz;
  StoreRun({__builtin_shufflevector(x, x, 0, 1, 2, 3), __builtin_shufflevector(y, y, 0, 1, 2, 3),
            __builtin_shufflevector(z, z, 0, 1, 2, 3)}, na);
  StoreRun({__builtin_shufflevector(x, x, 4, 5, 6, 7), __builtin_shufflevector(y, y, 4, 5, 6, 7),
            __builtin_shufflevector(z, z, 4, 5, 6, 7)}, na + 4);
  StoreRun({__builtin_shufflevector(u, u, 0, 1, 2, 3), __builtin_shufflevector(v, v, 0, 1, 2, 3),
            __builtin_shufflevector(w, w, 0, 1, 2, 3)}, nb);
  StoreRun({__builtin_shufflevector(u, u, 4, 5, 6, 7), __builtin_shufflevector(v, v, 4, 5, 6, 7),
            __builtin_shufflevector(w, w, 4, 5, 6, 7)}, nb + 4);
  const Masks8 slow = met & facing & ~fast;
  for (int j = 0; j < 8; ++j)
    if (slow[j]) na[j] = nb[j] = HalfwayNormal(na[j], nb[j]);
}
#endif

const Lanes& Along(const VectorLanes& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// WeldDiagonal's steps, built twice: as they are, and with the processor's wider instruction set
// where it has it (its four-wide steps take fewer instructions; nothing rounds differently).
template <bool kEight>
inline __attribute__((always_inline)) bool DiagonalWeld(const Vector3* va, Vector3* vb, std::size_t n, float r2,
                                                        bool weld, Vector3* na, Vector3* nb, float& moved2) {
  // The axis along which the earlier ring runs furthest from its first vertex to its last, and
  // which way (s): its vertices must be finite and never fall back along s * that coordinate.
  const Vector3 first = va[0], last = va[n - 1];
  const float spans[3] = {std::fabs(last.x - first.x), std::fabs(last.y - first.y), std::fabs(last.z - first.z)};
  const int axis = spans[1] > spans[0] ? (spans[2] > spans[1] ? 2 : 1) : (spans[2] > spans[0] ? 2 : 0);
  const float firstAlong = axis == 0 ? first.x : axis == 1 ? first.y : first.z;
  const float lastAlong = axis == 0 ? last.x : axis == 1 ? last.y : last.z;
  const float s = lastAlong >= firstAlong ? 1.0f : -1.0f;
  const std::size_t blocks = (n + 3) / 4;
  if (blocks > 64) return false;  // the hits below are kept for up to 256 places
  // The normals are read only after the test below; fetched now, they arrive meanwhile.
  if (na) {
    for (std::size_t f = 0; f < 3 * n; f += 16) {
      __builtin_prefetch(&na->x + f);
      __builtin_prefetch(&nb->x + f);
    }
    __builtin_prefetch(&na->x + 3 * n - 1);
    __builtin_prefetch(&nb->x + 3 * n - 1);
  }

  // Each place's test, lane by lane. Rounding keeps order and negation is exact, so with the
  // places in order, a - c rounded exceeds `apart` for every row past one where it does; and a
  // coordinate difference beyond `apart` squares to at least r2, as does the distance's sum.
  const float apart = std::sqrt(r2) * 1.001f;
  const Lanes apartLanes = {apart, apart, apart, apart}, limit = {r2, r2, r2, r2}, zero = {0, 0, 0, 0};
  const Lanes infinity = {INFINITY, INFINITY, INFINITY, INFINITY};
  const Masks laneIndex = {0, 1, 2, 3};
  const Masks moves = weld ? Masks{-1, -1, -1, -1} : Masks{0, 0, 0, 0};
  Masks ok = {-1, -1, -1, -1};
  unsigned hitBits[64];  // four places a block
  Lanes farthest = zero;
  // The earlier ring's places along s * the axis, a block ahead, kept in lanes: the places past
  // its last vertex stand at +infinity and the one before its first at -infinity (the ring's
  // ends have nothing beyond them).
  VectorLanes p = LoadSome(va, n, false);
  const auto placesOf = [&](const VectorLanes& row, std::size_t k) {
    const Lanes place = Along(row, axis) * s;
    return laneIndex + static_cast<int>(k) < static_cast<int>(n) ? place : infinity;
  };
  Lanes previous = -infinity, here = placesOf(p, 0);
  for (std::size_t c = 0; c < blocks; ++c) {
    const std::size_t k = 4 * c;
    VectorLanes following = p;
    Lanes next = infinity;
    if (c + 1 < blocks) {
      following = LoadSome(va + k + 4, n - k - 4, true);
      next = placesOf(following, k + 4);
    }
    ok &= (Abs(p.x) < infinity) & (Abs(p.y) < infinity) & (Abs(p.z) < infinity);
    const VectorLanes q = LoadSome(vb + k, n - k, n >= 4);
    const Lanes before = __builtin_shufflevector(previous, here, 3, 4, 5, 6);
    const Lanes after = __builtin_shufflevector(here, next, 1, 2, 3, 4);
    const Lanes place = Along(q, axis) * s;
    const Lanes dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    const Lanes d2 = dz * dz + (dy * dy + dx * dx);
    const Masks used = laneIndex + static_cast<int>(k) < static_cast<int>(n);
    const Masks hit = used & (d2 < limit);
    // In order, nothing behind or ahead within reach, and after a move nothing ahead either.
    ok &= ~used | ((here >= before) & (before - place < -apartLanes) & (after - place > apartLanes) &
                   (~(hit & moves) | (after - here > apartLanes)));
    farthest = hit & (d2 > farthest) ? d2 : farthest;
    hitBits[c] = LaneBits(hit);
    previous = here;
    here = next;
    p = following;
  }
  if (LaneBits(ok) != 15) return false;

  // Each met vertex of b takes a's place; the normals of the met pairs meet halfway, four at a
  // time where all four of a block are met, pair by pair in the rest.
  float most = 0;
  for (int j = 0; j < 4; ++j) most = farthest[j] > most ? farthest[j] : most;
  moved2 = weld ? most : 0;
  const bool eight = kEight && na;
  for (std::size_t c = 0; c < blocks; ++c) {
    const std::size_t k = 4 * c;
    const unsigned bits = hitBits[c];
    if (eight && k + 8 <= n && (bits | hitBits[c + 1]) != 0) {
      // Two whole blocks: their moves, then their blends eight wide.
      const unsigned both = bits | hitBits[c + 1] << 4;
      if (weld && both == 255) {
        std::memcpy(vb + k, va + k, 8 * sizeof(Vector3));
      } else if (weld) {
        for (unsigned j = 0; j < 8; ++j)
          if (both >> j & 1) vb[k + j] = va[k + j];
      }
#if defined(__x86_64__)
      BlendEight(na + k, nb + k, both);
#endif
      ++c;
      continue;
    }
    if (bits == 0) continue;
    if (k + 4 <= n) {
      if (weld && bits == 15) {
        std::memcpy(vb + k, va + k, 4 * sizeof(Vector3));
      } else if (weld) {
        for (unsigned j = 0; j < 4; ++j)
          if (bits >> j & 1) vb[k + j] = va[k + j];
      }
      if (na) BlendBlock(na + k, nb + k, bits);
      continue;
    }
    // The last few places, pair by pair.
    int from[4];
    std::size_t count = 0;
    for (unsigned j = 0; j < 4; ++j) {
      if (!(bits >> j & 1)) continue;
      if (weld) vb[k + j] = va[k + j];
      from[count++] = static_cast<int>(k + j);
    }
    if (na) BlendApart(from, from, count, na, nb);
  }
  return true;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) bool DiagonalWeldEightWide(const Vector3* va, Vector3* vb, std::size_t n, float r2,
                                                           bool weld, Vector3* na, Vector3* nb, float& moved2) {
  return DiagonalWeld<true>(va, vb, n, r2, weld, na, nb, moved2);
}
#endif

}  // namespace

bool SeamWelder::WeldDiagonal(const Vector3* va, Vector3* vb, std::size_t n, float r2, bool weld, Vector3* na,
                              Vector3* nb, float& moved2) {
#if defined(__x86_64__)
  if (lanes::HasEightLanes()) return DiagonalWeldEightWide(va, vb, n, r2, weld, na, nb, moved2);
#endif
  return DiagonalWeld<false>(va, vb, n, r2, weld, na, nb, moved2);
}

}  // namespace tarmac
