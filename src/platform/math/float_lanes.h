#pragma once
// Four floats worked on side by side, for the kernels that measure four things at once (the
// path projection's waypoint and its neighbours, the seam weld's rows and normal blends), and
// eight for the road deformer's blocks. Each lane rounds exactly as the same scalar operation
// would (IEEE arithmetic and square root are correctly rounded), so the results are the
// scalar ones bit for bit.
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace tarmac::lanes {

typedef float F4 __attribute__((vector_size(16)));
typedef int I4 __attribute__((vector_size(16)));
// Eight floats, for kernels built for AVX (with the target attribute) and chosen while the
// program runs: elsewhere the compiler splits them into halves. Passed by reference only, so
// that no function's calling convention depends on the processor's registers.
typedef float F8 __attribute__((vector_size(32)));
typedef int I8 __attribute__((vector_size(32)));

// Whether the eight-wide kernels (built with the target attribute "avx2", which brings no fused
// multiply-adds, so each lane still rounds as the scalar step) can run on this processor.
// Asked of the processor once.
inline bool HasEightLanes() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2;
#else
  return false;
#endif
}

// The lanes of `v` from `p` and back, for either width; `p` needs no alignment.
template <class Lanes>
[[gnu::always_inline]] inline void LoadInto(Lanes& v, const float* p) {
  std::memcpy(&v, p, sizeof v);
}
template <class Lanes>
[[gnu::always_inline]] inline void StoreFrom(float* p, const Lanes& v) {
  std::memcpy(p, &v, sizeof v);
}

// Four consecutive entries from `p`, which need no alignment.
inline F4 Load(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline I4 Load(const int* p) {
  I4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline F4 Splat(float f) { return F4{f, f, f, f}; }

// Each lane's absolute value: its sign bit cleared.
inline F4 Abs(F4 v) {
  const I4 magnitude = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
  return reinterpret_cast<F4>(reinterpret_cast<I4>(v) & magnitude);
}

inline F4 Sqrt(F4 v) {
#if defined(__SSE__)
  return _mm_sqrt_ps(v);
#else
  return F4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// Bit i set where lane i of the comparison `m` holds.
inline int Bits(I4 m) {
#if defined(__SSE__)
  return _mm_movemask_ps(reinterpret_cast<__m128>(m));
#else
  return (m[0] ? 1 : 0) | (m[1] ? 2 : 0) | (m[2] ? 4 : 0) | (m[3] ? 8 : 0);
#endif
}

}  // namespace tarmac::lanes
