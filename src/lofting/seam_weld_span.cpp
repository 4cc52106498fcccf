// The rings-only proof's heights of two copies' cross-sections over a plane, four or eight
// cross-sections at a time, the two copies' side by side in one run of lanes: the same steps
// lane by lane either way, so the lows, highs and sizes are those of one cross-section at a time
// to the bit.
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

// Where one lane's cross-section is read from: its thirteen floats, and four floats of which
// the first three are its reach (the fourth is not used).
struct LaneSource {
  const float* section;
  const float* reach;
};

// The cross-sections of one copy, one after another.
struct CopySections {
  const float* sections;
  const float* reach;
  int count, lastReach;  // lastReach: the cross-section whose reach is the array's last
  float paddedReach[4];  // that reach with a float after it, so that four can be read
  explicit CopySections(const CopyLayout& l)
      : sections(reinterpret_cast<const float*>(l.sections.data())),
        reach(&l.reach->front().alongLo),  // the proof asks for a reach per cross-section
        count(static_cast<int>(l.sections.size())),
        lastReach(static_cast<int>(l.reach->size()) - 1) {
    const SectionReach& last = l.reach->back();
    paddedReach[0] = last.alongLo, paddedReach[1] = last.alongHi, paddedReach[2] = last.radius, paddedReach[3] = 0;
  }
  LaneSource Source(int s) const { return {sections + 13 * s, s < lastReach ? reach + 3 * s : paddedReach}; }
};

// HeightsOf's and SizeOf's steps in every lane, W cross-sections at a time: a's first, then
// b's, each lane with its own copy's axis and move; skipA and skipB count for nothing.
template <int W>
inline __attribute__((always_inline)) void SpanLanes(const CopyLayout& layoutA, int skipA, const CopyLayout& layoutB,
                                                     int skipB, Vector3 origin, Vector3 normal, Spans& spans) {
  using F = typename Wide<W>::F;
  using I = typename Wide<W>::I;
  const CopySections a(layoutA), b(layoutB);
  const int total = a.count + b.count;
  if (total == 0) return;
  const int skipLaneA = skipA >= 0 && skipA < a.count ? skipA : -1;
  const int skipLaneB = skipB >= 0 && skipB < b.count ? a.count + skipB : -1;
  F zero = {}, loA = zero + INFINITY, hiA = zero - INFINITY, sizeA = zero, checkA = zero;
  F loB = loA, hiB = hiA, sizeB = zero, checkB = zero;
  I laneIndex;
  for (int j = 0; j < W; ++j) laneIndex[j] = j;
  for (int first = 0; first < total; first += W) {
    // Lanes past the end repeat the last cross-section, and they and the skipped ones count for
    // nothing.
    LaneSource src[W];
    for (int j = 0; j < W; ++j) {
      const int i = std::min(first + j, total - 1);
      src[j] = i < a.count ? a.Source(i) : b.Source(i - a.count);
    }
    const I index = laneIndex + first;
    const I inA = index < a.count, used = (index < total) & (index != skipLaneA) & (index != skipLaneB);
    const I usedA = used & inA, usedB = used & ~inA;
    const F axisX = inA ? zero + layoutA.axis.x : zero + layoutB.axis.x;
    const F axisY = inA ? zero + layoutA.axis.y : zero + layoutB.axis.y;
    const F axisZ = inA ? zero + layoutA.axis.z : zero + layoutB.axis.z;
    const F moved = inA ? zero + layoutA.moved : zero + layoutB.moved;
    // Four floats from `offset` on of lane j's cross-section (and lane j + 4's).
    auto row = [&](int j, int offset, F& out) __attribute__((always_inline)) {
      Wide<W>::Join(Load(src[j].section + offset), Load(src[W == 8 ? j + 4 : j].section + offset), out);
    };
    // The reach and the size (the thirteenth float) of lane j's cross-section (and j + 4's).
    auto reachRow = [&](int j, F& out) __attribute__((always_inline)) {
      const LaneSource &low = src[j], &high = src[W == 8 ? j + 4 : j];
      Wide<W>::Join(__builtin_shufflevector(Load(low.reach), Load(low.section + 9), 0, 1, 2, 7),
                    __builtin_shufflevector(Load(high.reach), Load(high.section + 9), 0, 1, 2, 7), out);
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
    const F alongG = gx * axisX + gy * axisY + gz * axisZ;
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
    const F sum = hLo + hHi;
    checkA += usedA ? sum : zero;
    loA = usedA & (hLo < loA) ? hLo : loA;
    hiA = usedA & (hHi > hiA) ? hHi : hiA;
    sizeA = usedA & (sectionAll > sizeA) ? sectionAll : sizeA;
    checkB += usedB ? sum : zero;
    loB = usedB & (hLo < loB) ? hLo : loB;
    hiB = usedB & (hHi > hiB) ? hHi : hiB;
    sizeB = usedB & (sectionAll > sizeB) ? sectionAll : sizeB;
  }
  auto fold = [](Span& span, const F& lo, const F& hi, const F& size, const F& check) {
    for (int j = 0; j < W; ++j) {
      span.check += check[j];
      span.lo = lo[j] < span.lo ? lo[j] : span.lo;
      span.hi = hi[j] > span.hi ? hi[j] : span.hi;
      span.size = size[j] > span.size ? size[j] : span.size;
    }
  };
  fold(spans.a, loA, hiA, sizeA, checkA);
  fold(spans.b, loB, hiB, sizeB, checkB);
}

}  // namespace

Spans SpansOfFourWide(const CopyLayout& a, int skipA, const CopyLayout& b, int skipB, Vector3 origin, Vector3 normal) {
  Spans spans;
  SpanLanes<4>(a, skipA, b, skipB, origin, normal, spans);
  return spans;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) Spans SpansOfEightWide(const CopyLayout& a, int skipA, const CopyLayout& b, int skipB,
                                                       Vector3 origin, Vector3 normal) {
  Spans spans;
  SpanLanes<8>(a, skipA, b, skipB, origin, normal, spans);
  return spans;
}

bool HasEightWideLanes() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}
#else
Spans SpansOfEightWide(const CopyLayout& a, int skipA, const CopyLayout& b, int skipB, Vector3 origin, Vector3 normal) {
  return SpansOfFourWide(a, skipA, b, skipB, origin, normal);
}

bool HasEightWideLanes() { return false; }
#endif

Spans SpansOf(const CopyLayout& a, int skipA, const CopyLayout& b, int skipB, Vector3 origin, Vector3 normal) {
  return HasEightWideLanes() ? SpansOfEightWide(a, skipA, b, skipB, origin, normal)
                             : SpansOfFourWide(a, skipA, b, skipB, origin, normal);
}

}  // namespace tarmac::seam_weld_detail
