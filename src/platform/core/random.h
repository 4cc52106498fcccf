#pragma once
// Uniform random numbers from one seed, so that a run with `--seed N` repeats exactly.
#include <cstdint>
#include <random>

namespace tarmac {

class Random {
 public:
  explicit Random(std::uint32_t seed = 1) : gen_(seed), seed_(seed) {}
  void Seed(std::uint32_t seed) {
    gen_.seed(seed);
    seed_ = seed;
  }
  // The seed the numbers were last started from: a source of numbers of its own (one that
  // other draws must not move) starts from it.
  std::uint32_t seed() const { return seed_; }

  // Uniform in [0, 1], both ends included.
  float Value() { return static_cast<float>(gen_() / static_cast<double>(std::mt19937::max())); }
  // Uniform in [min, max].
  float Range(float min, float max) { return min + (max - min) * Value(); }
  // Uniform integer in [minInclusive, maxExclusive); min when the range is empty.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<std::uint32_t>(maxExclusive - minInclusive);
    return minInclusive + static_cast<int>(gen_() % span);
  }

 private:
  std::mt19937 gen_;
  std::uint32_t seed_;
};

}  // namespace tarmac
