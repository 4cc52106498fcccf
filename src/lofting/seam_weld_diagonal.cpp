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

// b's vertices in the places `bits` marks, from k on, take a's (up to kWidth places; all of
// them copied at once).
template <unsigned kWidth>
inline __attribute__((always_inline)) void MovePlaces(const Vector3* va, Vector3* vb, std::size_t k, unsigned bits) {
  if (bits == (1u << kWidth) - 1) {
    std::memcpy(vb + k, va + k, kWidth * sizeof(Vector3));
    return;
  }
  for (unsigned j = 0; j < kWidth; ++j)
    if (bits >> j & 1) vb[k + j] = va[k + j];
}

#if defined(__x86_64__)
// Up to eight neighbouring vectors as three coordinates of eight lanes. Float 3j + c of the run
// (vector j's coordinate c) lies in row (3j + c) / 8, lane (3j + c) % 8: each coordinate is two
// blends of the three rows and one permutation. The lanes past `count` hold zeros.
struct EightVectors {
  Lanes8 x, y, z;
};

__attribute__((target("avx2"))) inline void RunMasks(int count, __m256i masks[3]) {
  const __m256i limit = _mm256_set1_epi32(3 * count);
  masks[0] = _mm256_cmpgt_epi32(limit, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  masks[1] = _mm256_cmpgt_epi32(limit, _mm256_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15));
  masks[2] = _mm256_cmpgt_epi32(limit, _mm256_setr_epi32(16, 17, 18, 19, 20, 21, 22, 23));
}

__attribute__((target("avx2"))) inline __attribute__((always_inline)) EightVectors LoadEight(const Vector3* v,
                                                                                             int count) {
  const float* f = &v->x;
  __m256 r0, r1, r2;
  if (count == 8) {
    r0 = _mm256_loadu_ps(f);
    r1 = _mm256_loadu_ps(f + 8);
    r2 = _mm256_loadu_ps(f + 16);
  } else {
    __m256i m[3];
    RunMasks(count, m);
    r0 = _mm256_maskload_ps(f, m[0]);
    r1 = _mm256_maskload_ps(f + 8, m[1]);
    r2 = _mm256_maskload_ps(f + 16, m[2]);
  }
  // Lane i of row r holds coordinate (8r + i) % 3; blends gather a coordinate's lanes, out of order.
  const __m256 tx = _mm256_blend_ps(_mm256_blend_ps(r0, r1, 0x92), r2, 0x24);
  const __m256 ty = _mm256_blend_ps(_mm256_blend_ps(r0, r1, 0x24), r2, 0x49);
  const __m256 tz = _mm256_blend_ps(_mm256_blend_ps(r0, r1, 0x49), r2, 0x92);
  return {_mm256_permutevar8x32_ps(tx, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5)),
          _mm256_permutevar8x32_ps(ty, _mm256_setr_epi32(1, 4, 7, 2, 5, 0, 3, 6)),
          _mm256_permutevar8x32_ps(tz, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7))};
}

// LoadEight's way back: the first `count` vectors stored, nothing past them.
__attribute__((target("avx2"))) inline __attribute__((always_inline)) void StoreEight(const EightVectors& v,
                                                                                      Vector3* out, int count) {
  const __m256 ux = _mm256_permutevar8x32_ps(v.x, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5));
  const __m256 uy = _mm256_permutevar8x32_ps(v.y, _mm256_setr_epi32(5, 0, 3, 6, 1, 4, 7, 2));
  const __m256 uz = _mm256_permutevar8x32_ps(v.z, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7));
  const __m256 r0 = _mm256_blend_ps(_mm256_blend_ps(ux, uy, 0x92), uz, 0x24);
  const __m256 r1 = _mm256_blend_ps(_mm256_blend_ps(ux, uy, 0x24), uz, 0x49);
  const __m256 r2 = _mm256_blend_ps(_mm256_blend_ps(ux, uy, 0x49), uz, 0x92);
  float* f = &out->x;
  if (count == 8) {
    _mm256_storeu_ps(f, r0);
    _mm256_storeu_ps(f + 8, r1);
    _mm256_storeu_ps(f + 16, r2);
    return;
  }
  // Fewer: the rows they fill whole, then the rest of the next row in four, two and one floats
  // (a store through masks takes some processors far longer).
  const int floats = 3 * count;
  __m256 part = r0;
  if (floats >= 8) {
    _mm256_storeu_ps(f, r0);
    part = r1;
    f += 8;
  }
  if (floats >= 16) {
    _mm256_storeu_ps(f, r1);
    part = r2;
    f += 8;
  }
  int rest = floats % 8;
  __m128 low = _mm256_castps256_ps128(part);
  if (rest >= 4) {
    _mm_storeu_ps(f, low);
    low = _mm256_extractf128_ps(part, 1);
    f += 4;
    rest -= 4;
  }
  if (rest >= 2) {
    _mm_storel_pi(reinterpret_cast<__m64*>(f), low);
    low = _mm_movehl_ps(low, low);
    f += 2;
    rest -= 2;
  }
  if (rest != 0) _mm_store_ss(f, low);
}

// The blends of the met pairs (bit j of `hits`: a's and b's vertex j) of up to eight
// neighbouring pairs (`count`): HalfwayLanes' steps in the same order, eight lanes wide, so each
// lane is the same to the bit; the lanes the fast steps hand to the slerp go one by one.
__attribute__((target("avx2"))) inline __attribute__((always_inline)) void BlendRun(Vector3* na, Vector3* nb,
                                                                                    unsigned hits, int count) {
  const EightVectors a = LoadEight(na, count), b = LoadEight(nb, count);
  const Lanes8 zero = {};
  const Masks8 facing = a.x * b.x + a.y * b.y + a.z * b.z > zero;
  const Lanes8 lengthA = _mm256_sqrt_ps(a.x * a.x + a.y * a.y + a.z * a.z);
  const Lanes8 lengthB = _mm256_sqrt_ps(b.x * b.x + b.y * b.y + b.z * b.z);
  const Lanes8 sx = a.x * lengthB + b.x * lengthA, sy = a.y * lengthB + b.y * lengthA, sz = a.z * lengthB + b.z * lengthA;
  const Lanes8 sumSquared = sx * sx + sy * sy + sz * sz;
  const Lanes8 product = lengthA * lengthB;
  const Masks8 fast = (lengthA > Mathf::kNormalizeEpsilon) & (lengthB > Mathf::kNormalizeEpsilon) &
                      (lengthA < kLongNormal) & (lengthB < kLongNormal) & (sumSquared >= 0.5f * product * product);
  const Lanes8 scale = (lengthA + (lengthB - lengthA) * 0.5f) / _mm256_sqrt_ps(sumSquared);
  const Masks8 met = (Masks8{1, 2, 4, 8, 16, 32, 64, 128} & static_cast<int>(hits)) != 0;
  const Masks8 take = met & facing & fast;
  const Lanes8 x = sx * scale, y = sy * scale, z = sz * scale;
  StoreEight({take ? x : a.x, take ? y : a.y, take ? z : a.z}, na, count);
  StoreEight({take ? x : b.x, take ? y : b.y, take ? z : b.z}, nb, count);
  const Masks8 slow = met & facing & ~fast;
  for (unsigned rest = static_cast<unsigned>(_mm256_movemask_ps(reinterpret_cast<__m256>(slow))); rest != 0;
       rest &= rest - 1) {
    const int j = __builtin_ctz(rest);
    na[j] = nb[j] = HalfwayNormal(na[j], nb[j]);
  }
}

// The moves and blends of the met places, eight places a run; the last run may be short.
__attribute__((target("avx2"))) void JoinEightWide(const Vector3* va, Vector3* vb, std::size_t n, bool weld,
                                                   Vector3* na, Vector3* nb, const unsigned* hitBits) {
  const std::size_t blocks = (n + 3) / 4;
  for (std::size_t c = 0; c < blocks; c += 2) {
    const std::size_t k = 4 * c;
    const unsigned bits = hitBits[c] | (c + 1 < blocks ? hitBits[c + 1] << 4 : 0);
    if (bits == 0) continue;
    if (weld) MovePlaces<8>(va, vb, k, bits);
    if (na) BlendRun(na + k, nb + k, bits, n - k < 8 ? static_cast<int>(n - k) : 8);
  }
}
#endif

// The moves and blends of the met places, four places a block.
inline __attribute__((always_inline)) void JoinFourWide(const Vector3* va, Vector3* vb, std::size_t n, bool weld,
                                                        Vector3* na, Vector3* nb, const unsigned* hitBits) {
  const std::size_t blocks = (n + 3) / 4;
  for (std::size_t c = 0; c < blocks; ++c) {
    const std::size_t k = 4 * c;
    const unsigned bits = hitBits[c];
    if (bits == 0) continue;
    if (k + 4 <= n) {
      if (weld) MovePlaces<4>(va, vb, k, bits);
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
}

const Lanes& Along(const VectorLanes& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// WeldDiagonal's steps, built twice: as they are, and with the processor's wider instruction set
// where it has it (its four-wide steps take fewer instructions, and the moves and blends go
// eight wide; nothing rounds differently).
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
    farthest = (hit & (d2 > farthest)) ? d2 : farthest;
    hitBits[c] = LaneBits(hit);
    previous = here;
    here = next;
    p = following;
  }
  if (LaneBits(ok) != 15) return false;

  // Each met vertex of b takes a's place; the normals of the met pairs meet halfway, a block of
  // four or (where the processor can) a run of eight at a time.
  float most = 0;
  for (int j = 0; j < 4; ++j) most = farthest[j] > most ? farthest[j] : most;
  moved2 = weld ? most : 0;
#if defined(__x86_64__)
  if constexpr (kEight) {
    JoinEightWide(va, vb, n, weld, na, nb, hitBits);
    return true;
  }
#endif
  JoinFourWide(va, vb, n, weld, na, nb, hitBits);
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
  if (eightWide_) return DiagonalWeldEightWide(va, vb, n, r2, weld, na, nb, moved2);
#endif
  return DiagonalWeld<false>(va, vb, n, r2, weld, na, nb, moved2);
}

}  // namespace tarmac
