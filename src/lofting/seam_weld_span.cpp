// The rings-only proof's heights of a copy's cross-sections over a plane, four or eight
// cross-sections at a time: the same steps lane by lane either way, so the lows, highs and sizes
// are those of one cross-section at a time to the bit. The cross-sections are first laid out in
// lanes (SectionLanes), which a welder keeps from one seam to the next.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "lofting/seam_weld.h"
#include "lofting/seam_weld_detail.h"
#include "platform/core/errors.h"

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
#if defined(__x86_64__)
  __attribute__((target("avx2"))) static void Sqrt(F& v) { v = _mm256_sqrt_ps(v); }
#else
  static void Sqrt(F& v) {
    const Lanes low = lanes::Sqrt(__builtin_shufflevector(v, v, 0, 1, 2, 3));
    const Lanes high = lanes::Sqrt(__builtin_shufflevector(v, v, 4, 5, 6, 7));
    v = __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
  }
#endif
};

// The lanes of v folded into one with `op` (a lowest, highest or sum), halving each step.
template <int W, class Op>
inline __attribute__((always_inline)) float Fold(const typename Wide<W>::F& v, Op op) {
  Lanes four;
  if constexpr (W == 8) {
    four = op(__builtin_shufflevector(v, v, 0, 1, 2, 3), __builtin_shufflevector(v, v, 4, 5, 6, 7));
  } else {
    four = v;
  }
  const Lanes two = op(four, __builtin_shufflevector(four, four, 2, 3, 0, 1));
  return op(two, __builtin_shufflevector(two, two, 1, 0, 3, 2))[0];
}

// The copies' cross-sections into the blocks, W at a time (the ones past the last repeat it).
// Each cross-section is read as four rows of four floats from its start (the point and the
// turn's columns, then the size and the next cross-section's point), and its reach as one (the
// next one's first float last): a layout ends in one spare of each, so that no read runs past.
template <int W>
inline __attribute__((always_inline)) void LayOutLanes(const CopyLayout& layout, SectionLanes& lanes) {
  using F = typename Wide<W>::F;
  const float* sections = reinterpret_cast<const float*>(layout.sections().data());
  const float* reach = reinterpret_cast<const float*>(layout.reach().data());
  const int count = lanes.count;
  constexpr int kSection = sizeof(CopyLayout::Section) / sizeof(float), kReach = sizeof(SectionReach) / sizeof(float);
  for (int first = 0; first < count; first += W) {
    int s[W];
    for (int j = 0; j < W; ++j) s[j] = std::min(first + j, count - 1);
    // Four floats from `offset` on of cross-section j (and j + 4) of `base`.
    auto row = [&](const float* base, int stride, int j, int offset, F& out) __attribute__((always_inline)) {
      Wide<W>::Join(Load(base + s[j] * stride + offset), Load(base + s[W == 8 ? j + 4 : j] * stride + offset), out);
    };
    SectionLanes::Block& block = lanes.blocks[static_cast<std::size_t>(first / SectionLanes::kWidth)];
    const int half = first % SectionLanes::kWidth;
    auto store = [&](int r, const F& v) __attribute__((always_inline)) {
      std::memcpy(&block.row[r][half], &v, sizeof v);
    };
    for (int offset = 0; offset < 12; offset += 4) {
      F r0, r1, r2, r3;
      row(sections, kSection, 0, offset, r0), row(sections, kSection, 1, offset, r1);
      row(sections, kSection, 2, offset, r2), row(sections, kSection, 3, offset, r3);
      Wide<W>::Transpose(r0, r1, r2, r3);
      store(offset, r0), store(offset + 1, r1), store(offset + 2, r2), store(offset + 3, r3);
    }
    F size, n1, n2, n3, alongLo, alongHi, radius, n4;
    row(sections, kSection, 0, 12, size), row(sections, kSection, 1, 12, n1);
    row(sections, kSection, 2, 12, n2), row(sections, kSection, 3, 12, n3);
    Wide<W>::Transpose(size, n1, n2, n3);
    row(reach, kReach, 0, 0, alongLo), row(reach, kReach, 1, 0, alongHi);
    row(reach, kReach, 2, 0, radius), row(reach, kReach, 3, 0, n4);
    Wide<W>::Transpose(alongLo, alongHi, radius, n4);
    // Every vertex and height of a cross-section is a sum of terms no bigger than this.
    using I = typename Wide<W>::I;
    const I magnitude = (I{} == I{}) & 0x7fffffff;
    const F all = size + radius + reinterpret_cast<F>(reinterpret_cast<I>(alongLo) & magnitude) +
                  reinterpret_cast<F>(reinterpret_cast<I>(alongHi) & magnitude);
    store(SectionLanes::kAlongLo, alongLo), store(SectionLanes::kAlongHi, alongHi);
    store(SectionLanes::kRadius, radius), store(SectionLanes::kSize, all);
  }
}

void LayOutFourWide(const CopyLayout& layout, SectionLanes& lanes) { LayOutLanes<4>(layout, lanes); }

#if defined(__x86_64__)
__attribute__((target("avx2"))) void LayOutEightWide(const CopyLayout& layout, SectionLanes& lanes) {
  LayOutLanes<8>(layout, lanes);
}
#else
void LayOutEightWide(const CopyLayout& layout, SectionLanes& lanes) { LayOutLanes<4>(layout, lanes); }
#endif

// The heights of a cross-section's vertices over the plane, W cross-sections at a time: the
// point's own height, and the offsets' turned reach along the normal (the turn's transpose
// carries the normal into the segment's space, where offset . g is the offset's height).
template <int W>
inline __attribute__((always_inline)) void SpanLanes(const SectionLanes& lanes, int skip, float moved, Vector3 origin,
                                                     Vector3 normal, Span& span) {
  using F = typename Wide<W>::F;
  using I = typename Wide<W>::I;
  const int count = lanes.count;
  const Vector3 axis = lanes.axis;
  const SectionLanes::Block* blocks = lanes.blocks.data();
  F zero = {}, lo = zero + INFINITY, hi = zero - INFINITY, size = zero, check = zero;
  // The skipped cross-section's heights and size, in its lane (skip % W) of these.
  F skipLo = zero, skipHi = zero, skipSize = zero;
  I laneIndex;
  for (int j = 0; j < W; ++j) laneIndex[j] = j;
  for (int first = 0; first < count; first += W) {
    // The lanes past the last cross-section and the skipped one count for nothing.
    const I used = (laneIndex + first < count) & (laneIndex + first != skip);
    const SectionLanes::Block& block = blocks[first / SectionLanes::kWidth];
    const int half = first % SectionLanes::kWidth;
    F loaded[SectionLanes::kRows];
    auto row = [&](int r) __attribute__((always_inline)) -> const F& {
      std::memcpy(&loaded[r], &block.row[r][half], sizeof(F));
      return loaded[r];
    };
    using L = SectionLanes;
    const F centre = (row(L::kPointX) - origin.x) * normal.x + (row(L::kPointY) - origin.y) * normal.y +
                     (row(L::kPointZ) - origin.z) * normal.z;
    const F gx = row(L::kXX) * normal.x + row(L::kXY) * normal.y + row(L::kXZ) * normal.z;
    const F gy = row(L::kYX) * normal.x + row(L::kYY) * normal.y + row(L::kYZ) * normal.z;
    const F gz = row(L::kZX) * normal.x + row(L::kZY) * normal.y + row(L::kZZ) * normal.z;
    const F alongG = gx * axis.x + gy * axis.y + gz * axis.z;
    // The offset is its part along the (unit) axis plus a part square to it no longer than the
    // radius, whose height is at most the radius times g's part square to the axis: the length
    // of g x axis. Not from |g|^2 - alongG^2: where g lies nearly along the axis, that difference
    // is lost to rounding (for a tilt of 1e-4 it is 1e-8 against rounding of 1e-7) while the
    // part's height over a wide cross-section is not. Each coordinate of the cross product is off
    // by a few float steps of |g| (at most 1) at most, well inside the 1e-5 * size the proof
    // allows for rounding.
    const F cx = gy * axis.z - gz * axis.y, cy = gz * axis.x - gx * axis.z, cz = gx * axis.y - gy * axis.x;
    F acrossG = cx * cx + cy * cy + cz * cz;
    Wide<W>::Sqrt(acrossG);
    const F u = alongG * row(L::kAlongLo), v = alongG * row(L::kAlongHi);
    const F spread = row(L::kRadius) * acrossG + moved;
    const F hLo = centre + (v < u ? v : u) - spread;
    const F hHi = centre + (u < v ? v : u) + spread;
    const F sectionAll = row(L::kSize);
    const I skipped = laneIndex + first == skip;
    skipLo = skipped ? hLo : skipLo;
    skipHi = skipped ? hHi : skipHi;
    skipSize = skipped ? sectionAll : skipSize;
    check += used ? hLo + hHi : zero;
    lo = (used & (hLo < lo)) ? hLo : lo;
    hi = (used & (hHi > hi)) ? hHi : hi;
    size = (used & (sectionAll > size)) ? sectionAll : size;
  }
  // No lane holds a number that is not one: the lowest and highest are those of any order. The
  // sum is finite only if every height is, whatever its order.
  span.lo = Fold<W>(lo, [](Lanes x, Lanes y) { return y < x ? y : x; });
  span.hi = Fold<W>(hi, [](Lanes x, Lanes y) { return y > x ? y : x; });
  span.size = Fold<W>(size, [](Lanes x, Lanes y) { return y > x ? y : x; });
  span.check = Fold<W>(check, [](Lanes x, Lanes y) { return x + y; });
  if (skip >= 0 && skip < count) {
    span.skipLo = skipLo[skip % W];
    span.skipHi = skipHi[skip % W];
    span.skipSize = skipSize[skip % W];
  }
}

// Both copies' spans in one go, so that the processor works on the two at once.
template <int W>
inline __attribute__((always_inline)) void SpanPair(const SectionLanes& a, int skipA, float movedA,
                                                    const SectionLanes& b, int skipB, float movedB, Vector3 origin,
                                                    Vector3 normal, Span& spanA, Span& spanB) {
  SpanLanes<W>(a, skipA, movedA, origin, normal, spanA);
  SpanLanes<W>(b, skipB, movedB, origin, normal, spanB);
}

}  // namespace

Span SpanOfFourWide(const SectionLanes& lanes, int skip, float moved, Vector3 origin, Vector3 normal) {
  Span span;
  SpanLanes<4>(lanes, skip, moved, origin, normal, span);
  return span;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) Span SpanOfEightWide(const SectionLanes& lanes, int skip, float moved, Vector3 origin,
                                                     Vector3 normal) {
  Span span;
  SpanLanes<8>(lanes, skip, moved, origin, normal, span);
  return span;
}

namespace {
__attribute__((target("avx2"))) void SpanPairEightWide(const SectionLanes& a, int skipA, float movedA,
                                                       const SectionLanes& b, int skipB, float movedB, Vector3 origin,
                                                       Vector3 normal, Span& spanA, Span& spanB) {
  SpanPair<8>(a, skipA, movedA, b, skipB, movedB, origin, normal, spanA, spanB);
}
}  // namespace
#else
Span SpanOfEightWide(const SectionLanes& lanes, int skip, float moved, Vector3 origin, Vector3 normal) {
  return SpanOfFourWide(lanes, skip, moved, origin, normal);
}
#endif

void SpansOf(const SectionLanes& a, int skipA, float movedA, const SectionLanes& b, int skipB, float movedB,
             Vector3 origin, Vector3 normal, Span& spanA, Span& spanB) {
#if defined(__x86_64__)
  if (lanes::HasEightLanes()) {
    SpanPairEightWide(a, skipA, movedA, b, skipB, movedB, origin, normal, spanA, spanB);
    return;
  }
#endif
  SpanPair<4>(a, skipA, movedA, b, skipB, movedB, origin, normal, spanA, spanB);
}

Span SpanOf(const SectionLanes& lanes, int skip, float moved, Vector3 origin, Vector3 normal) {
  return lanes::HasEightLanes() ? SpanOfEightWide(lanes, skip, moved, origin, normal)
                                : SpanOfFourWide(lanes, skip, moved, origin, normal);
}

Span SpanOfFourWide(const CopyLayout& layout, int skip, Vector3 origin, Vector3 normal) {
  SectionLanes lanes;
  lanes.LayOut(layout);
  return SpanOfFourWide(lanes, skip, layout.moved, origin, normal);
}

Span SpanOfEightWide(const CopyLayout& layout, int skip, Vector3 origin, Vector3 normal) {
  SectionLanes lanes;
  lanes.LayOut(layout);
  return SpanOfEightWide(lanes, skip, layout.moved, origin, normal);
}

Span SpanOf(const CopyLayout& layout, int skip, Vector3 origin, Vector3 normal) {
  SectionLanes lanes;
  lanes.LayOut(layout);
  return SpanOf(lanes, skip, layout.moved, origin, normal);
}

}  // namespace tarmac::seam_weld_detail

namespace tarmac {

void SectionLanes::LayOut(const CopyLayout& layout, bool eightWide) {
  if (layout.reach().size() < layout.sections().size()) {
    throw ArgumentOutOfRangeError("laying out a copy's " + std::to_string(layout.sections().size()) +
                                  " cross-sections in lanes needs a reach for each, not " +
                                  std::to_string(layout.reach().size()));
  }
  count = static_cast<int>(layout.sections().size());
  axis = layout.axis();
  stamp = layout.stamp();
  blocks.resize((static_cast<std::size_t>(count) + kWidth - 1) / kWidth);
  if (eightWide && lanes::HasEightLanes()) {
    seam_weld_detail::LayOutEightWide(layout, *this);
  } else {
    seam_weld_detail::LayOutFourWide(layout, *this);
  }
}

}  // namespace tarmac
