// The rings-only proof's heights of a copy's cross-sections over a plane, four or eight
// cross-sections at a time: the same steps lane by lane either way, so the lows, highs and sizes
// are those of one cross-section at a time to the bit.
#include <algorithm>
#include <cmath>

#include "lofting/seam_weld.h"
#include "lofting/seam_weld_detail.h"

namespace tarmac::seam_weld_detail {

namespace {

// A section is thirteen floats: the point, the turn's three columns, the size. Its first twelve
// are read as three rows of four.
static_assert(sizeof(CopyLayout::Section) == 13 * sizeof(float) && sizeof(Vector3) == 3 * sizeof(float));

// Four floats per section, in lanes of W: for W = 8, sections 0-3 in the low half and 4-7 in
// the high half, each half worked on by itself.
template <int W>
struct Wide;
template <>
struct Wide<4> {
  using F = Lanes;
  using I = Masks;
  static void Join(Lanes low, Lanes, F& out) { out = low; }
  static void Transpose(F& r0, F& r1, F& r2, F& r3) {
    const F t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5), t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    const F t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7), t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    r0 = __builtin_shufflevector(t0, t1, 0, 1, 4, 5), r1 = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    r2 = __builtin_shufflevector(t2, t3, 0, 1, 4, 5), r3 = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
  }
  static void Sqrt(F& v) { v = lanes::Sqrt(v); }
};
template <>
struct Wide<8> {
  using F = Lanes8;
  using I = Masks8;
  static void Join(Lanes low, Lanes high, F& out) { out = __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7); }
  static void Transpose(F& r0, F& r1, F& r2, F& r3) {
    const F t0 = __builtin_shufflevector(r0, r1, 0, 8, 1, 9, 4, 12, 5, 13);
    const F t1 = __builtin_shufflevector(r2, r3, 0, 8, 1, 9, 4, 12, 5, 13);
    const F t2 = __builtin_shufflevector(r0, r1, 2, 10, 3, 11, 6, 14, 7, 15);
    const F t3 = __builtin_shufflevector(r2, r3, 2, 10, 3, 11, 6, 14, 7, 15);
    r0 = __builtin_shufflevector(t0, t1, 0, 1, 8, 9, 4, 5, 12, 13);
    r1 = __builtin_shufflevector(t0, t1, 2, 3, 10, 11, 6, 7, 14, 15);
    r2 = __builtin_shufflevector(t2, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    r3 = __builtin_shufflevector(t2, t3, 2, 3, 10, 11, 6, 7, 14, 15);
  }
  static void Sqrt(F& v) {
    const Lanes low = lanes::Sqrt(__builtin_shufflevector(v, v, 0, 1, 2, 3));
    const Lanes high = lanes::Sqrt(__builtin_shufflevector(v, v, 4, 5, 6, 7));
    Join(low, high, v);
  }
};

// HeightsOf's and SizeOf's steps in every lane, W sections at a time.
template <int W>
inline __attribute__((always_inline)) void SpanLanes(const CopyLayout& layout, int skip, Vector3 origin, Vector3 normal,
                                                     Span& span) {
  using F = typename Wide<W>::F;
  using I = typename Wide<W>::I;
  const CopyLayout::Section* sections = layout.sections.data();
  const SectionReach* reach = layout.reach->data();
  const int count = static_cast<int>(layout.sections.size());
  const Vector3 axis = layout.axis;
  const float moved = layout.moved;
  F zero = {}, lo = zero + INFINITY, hi = zero - INFINITY, size = zero, check = zero;
  I laneIndex;
  for (int j = 0; j < W; ++j) laneIndex[j] = j;
  for (int first = 0; first < count; first += W) {
    // Lanes past the end repeat the last section, and they and the skipped one count for nothing.
    int s[W];
    for (int j = 0; j < W; ++j) s[j] = std::min(first + j, count - 1);
    const I used = (laneIndex + first < count) & (laneIndex + first != skip);
    // Four floats from `offset` on of section j (and j + 4), and the reach and size of one.
    auto row = [&](int j, int offset, F& out) __attribute__((always_inline)) {
      const float* low = reinterpret_cast<const float*>(&sections[s[j]]) + offset;
      const float* high = reinterpret_cast<const float*>(&sections[s[W == 8 ? j + 4 : j]]) + offset;
      Wide<W>::Join(Load(low), Load(high), out);
    };
    auto reachRow = [&](int j, F& out) __attribute__((always_inline)) {
      const SectionReach &low = reach[s[j]], &high = reach[s[W == 8 ? j + 4 : j]];
      Wide<W>::Join(Lanes{low.alongLo, low.alongHi, low.radius, sections[s[j]].size},
                    Lanes{high.alongLo, high.alongHi, high.radius, sections[s[W == 8 ? j + 4 : j]].size}, out);
    };
    // Columns: point x y z and the turn's x.x; x.y x.z y.x y.y; y.z z.x z.y z.z. Each step
    // takes what it needs as late as it can, so that few lanes are held at once.
    F px, py, pz, xx;
    row(0, 0, px), row(1, 0, py), row(2, 0, pz), row(3, 0, xx);
    Wide<W>::Transpose(px, py, pz, xx);
    const F centre = (px - origin.x) * normal.x + (py - origin.y) * normal.y + (pz - origin.z) * normal.z;
    F xy, xz, yx, yy;
    row(0, 4, xy), row(1, 4, xz), row(2, 4, yx), row(3, 4, yy);
    Wide<W>::Transpose(xy, xz, yx, yy);
    const F gx = xx * normal.x + xy * normal.y + xz * normal.z;
    F yz, zx, zy, zz;
    row(0, 8, yz), row(1, 8, zx), row(2, 8, zy), row(3, 8, zz);
    Wide<W>::Transpose(yz, zx, zy, zz);
    const F gy = yx * normal.x + yy * normal.y + yz * normal.z;
    const F gz = zx * normal.x + zy * normal.y + zz * normal.z;
    const F alongG = gx * axis.x + gy * axis.y + gz * axis.z;
    const F across2 = (gx * gx + gy * gy + gz * gz) - alongG * alongG;
    F acrossG = zero < across2 ? across2 : zero;
    Wide<W>::Sqrt(acrossG);
    F alongLo, alongHi, radius, sectionSize;
    reachRow(0, alongLo), reachRow(1, alongHi), reachRow(2, radius), reachRow(3, sectionSize);
    Wide<W>::Transpose(alongLo, alongHi, radius, sectionSize);
    const F u = alongG * alongLo, v = alongG * alongHi;
    const F spread = radius * acrossG + moved;
    const F hLo = centre + (v < u ? v : u) - spread;
    const F hHi = centre + (u < v ? v : u) + spread;
    const I magnitude = (I{} == I{}) & 0x7fffffff;
    const F sectionAll = sectionSize + radius + reinterpret_cast<F>(reinterpret_cast<I>(alongLo) & magnitude) +
                         reinterpret_cast<F>(reinterpret_cast<I>(alongHi) & magnitude);
    check += used ? hLo + hHi : zero;
    lo = used & (hLo < lo) ? hLo : lo;
    hi = used & (hHi > hi) ? hHi : hi;
    size = used & (sectionAll > size) ? sectionAll : size;
  }
  for (int j = 0; j < W; ++j) {
    span.check += check[j];
    span.lo = lo[j] < span.lo ? lo[j] : span.lo;
    span.hi = hi[j] > span.hi ? hi[j] : span.hi;
    span.size = size[j] > span.size ? size[j] : span.size;
  }
}

}  // namespace

Span SpanOfFourWide(const CopyLayout& layout, int skip, Vector3 origin, Vector3 normal) {
  Span span;
  SpanLanes<4>(layout, skip, origin, normal, span);
  return span;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) Span SpanOfEightWide(const CopyLayout& layout, int skip, Vector3 origin,
                                                     Vector3 normal) {
  Span span;
  SpanLanes<8>(layout, skip, origin, normal, span);
  return span;
}
#else
Span SpanOfEightWide(const CopyLayout& layout, int skip, Vector3 origin, Vector3 normal) {
  return SpanOfFourWide(layout, skip, origin, normal);
}
#endif

Span SpanOf(const CopyLayout& layout, int skip, Vector3 origin, Vector3 normal) {
  return lanes::HasEightLanes() ? SpanOfEightWide(layout, skip, origin, normal) : SpanOfFourWide(layout, skip, origin, normal);
}

}  // namespace tarmac::seam_weld_detail
