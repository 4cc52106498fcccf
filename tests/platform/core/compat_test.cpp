// The browser build's floating to_chars and from_chars (platform/core/compat.h) against the
// standard library's, which the desktop build uses: a number must be written and read the same
// on both, or a scene, dump or exported mesh would differ between them.
#include "platform/core/compat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tarmac {
namespace {

// Feeds the same input to the standard library and to compat_detail and requires the same outcome.
// Standard and Compat each turn a number into text, and Samples supplies the numbers: fixed edge
// values, then seeded random bit patterns. The reading test goes through a table of texts and
// compares error code, stopping point and value. The last test joins the two halves by parsing
// what Compat wrote and expecting the original bits back.
template <class T>
std::string Standard(T value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

template <class T>
std::string Compat(T value) {
  char text[64];
  return std::string(text, compat_detail::Shortest(text, text + sizeof text, value).ptr);
}

// The fixed values come first and random ones fill up to 20000. The same seed gives the same list,
// so a failure can be repeated.
template <class T>
std::vector<T> Samples(std::uint32_t seed) {
  std::vector<T> values = {0,        -T(0),   1,          -1,      T(0.1),   T(100),   T(1e7),  T(1234567),
                           T(1e20),  T(1e-7), T(3.14159), T(0.5),  T(1e-4),  T(1e-5),  T(123.456),
                           std::numeric_limits<T>::max(),  std::numeric_limits<T>::min(),
                           std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::lowest(),
                           std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::infinity()};
  // Any bit pattern: every exponent and digit count comes up.
  std::mt19937_64 random(seed);
  using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  while (values.size() < 20000) {
    const T v = BitCast<T>(static_cast<Bits>(random()));
    // NaN is dropped because it has many bit patterns and one text cannot bring back which it was.
    // Infinities stay in.
    if (!std::isnan(v)) values.push_back(v);
  }
  return values;
}

TEST(CompatToChars, WritesWhatTheStandardLibraryWritesForFloatsAndDoubles) {
  // ASSERT ends the test at the first mismatch instead of printing thousands, and the bits name
  // the failing value exactly.
  for (float v : Samples<float>(1)) ASSERT_EQ(Compat(v), Standard(v)) << "float bits " << BitCast<std::uint32_t>(v);
  for (double v : Samples<double>(2)) ASSERT_EQ(Compat(v), Standard(v)) << "double bits " << BitCast<std::uint64_t>(v);
}

TEST(CompatToChars, ReportsABufferThatIsTooSmall) {
  char text[4];
  // The text "3.14159" needs seven characters and only four fit, so the end pointer must be the
  // buffer's end, as with std::to_chars.
  const auto r = compat_detail::Shortest(text, text + sizeof text, 3.14159f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, text + sizeof text);
}

TEST(CompatFromChars, ReadsWhatTheStandardLibraryReads) {
  // Many rows stop early: "1e+x" reads 1 and stops before the "e", and "0x10" reads 0 and stops at
  // the "x". A leading plus or space is refused.
  const char* cases[] = {"1",     "-1.5",   "1e3",     "1E-3",  "1.",      ".5",       "-.5e2", "1e",   "1e+",
                         "1e+x",  "+1",     " 1",      "",      "-",       ".",        "abc",   "0x10", "1.2.3",
                         "1e400", "1e-400", "-1e400",  "inf",   "-INF",    "infinity", "nan",   "nanx", "12abc",
                         "3.4028235e38", "1.17549435e-38", "7e-46", "0.000000000000000000000000000000000000000001"};
  for (const char* text : cases) {
    const std::string s = text;
    for (int kind = 0; kind < 2; ++kind) {
      SCOPED_TRACE((kind ? "double '" : "float '") + s + "'");
      if (kind == 0) {
        // Both start at 42 because std::from_chars leaves its target alone on failure, so a Parse
        // that wrote something anyway would show up.
        float expected = 42, got = 42;
        const auto want = std::from_chars(s.data(), s.data() + s.size(), expected);
        const auto have = compat_detail::Parse(s.data(), s.data() + s.size(), got);
        EXPECT_EQ(have.ec, want.ec);
        EXPECT_EQ(have.ptr - s.data(), want.ptr - s.data());
        if (!std::isnan(expected)) EXPECT_EQ(BitCast<std::uint32_t>(got), BitCast<std::uint32_t>(expected));
        else EXPECT_TRUE(std::isnan(got));
      } else {
        double expected = 42, got = 42;
        const auto want = std::from_chars(s.data(), s.data() + s.size(), expected);
        const auto have = compat_detail::Parse(s.data(), s.data() + s.size(), got);
        EXPECT_EQ(have.ec, want.ec);
        EXPECT_EQ(have.ptr - s.data(), want.ptr - s.data());
        if (!std::isnan(expected)) EXPECT_EQ(BitCast<std::uint64_t>(got), BitCast<std::uint64_t>(expected));
        else EXPECT_TRUE(std::isnan(got));
      }
    }
  }
}

TEST(CompatFromChars, ReadsBackEveryShortestText) {
  for (float v : Samples<float>(3)) {
    if (std::isinf(v)) continue;
    const std::string text = Compat(v);
    float back = 0;
    const auto r = compat_detail::Parse(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(r.ec, std::errc()) << text;
    // Bits are compared because 0 == -0 would hide a lost sign, and Samples includes -0.
    ASSERT_EQ(BitCast<std::uint32_t>(back), BitCast<std::uint32_t>(v)) << text;
  }
}

}  // namespace
}  // namespace tarmac
