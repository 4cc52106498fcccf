#pragma once
// What the two standard libraries the game builds with do not both have: libstdc++ 12 (GCC, the
// desktop) and libc++ 13 (the browser build). Game code uses the names here; where the library
// has the standard facility, they are the standard one.
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace tarmac::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tarmac::coro
#else
// libc++ 13 still keeps coroutines in std::experimental.
#include <experimental/coroutine>
namespace tarmac::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tarmac::coro
#endif

namespace tarmac {

// std::bit_cast, which libc++ 13 lacks; both compilers have the builtin it is made of.
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To BitCast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

// The floating forms of to_chars and from_chars, which libc++ 13 lacks (it has the integer ones).
// compat_detail gives what the standard ones give, on any library: the shortest text that reads
// back as the same number, fixed or scientific whichever is shorter (fixed on a tie); and a read
// of a decimal number, "inf" or "nan", without the leading '+', space or "0x" that strtod takes.
namespace compat_detail {
template <class T>
T Read(const char* text, char** end) {
  if constexpr (std::is_same_v<T, float>) return std::strtof(text, end);
  else return std::strtod(text, end);
}

template <class T>
std::to_chars_result Shortest(char* first, char* last, T value) {
  std::string text;
  if (std::isnan(value) || std::isinf(value)) {
    text = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan") : (value < 0 ? "-inf" : "inf");
  } else {
    constexpr int kMaxDigits = std::is_same_v<T, float> ? 9 : 17;
    char sci[40];
    int precision = 1;
    for (; precision < kMaxDigits; ++precision) {
      std::snprintf(sci, sizeof sci, "%.*e", precision - 1, static_cast<double>(value));
      if (Read<T>(sci, nullptr) == value) break;
    }
    std::snprintf(sci, sizeof sci, "%.*e", precision - 1, static_cast<double>(value));
    // sci is [-]d[.ddd]e(+|-)XX: its digits and exponent give the fixed form as well.
    const char* p = sci;
    std::string sign;
    if (*p == '-') {
      sign = "-";
      ++p;
    }
    std::string digits;
    for (; *p != 'e'; ++p)
      if (*p != '.') digits += *p;
    const int exponent = std::atoi(p + 1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const std::string scientific = sign + digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") +
                                   "e" + (exponent < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") +
                                   std::to_string(magnitude);
    std::string fixed = sign;
    const int n = static_cast<int>(digits.size());
    if (value == 0) {
      fixed += "0";
    } else if (exponent < 0) {
      fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= n) {
      // A whole number is written with its exact digits, as the standard library does, not the
      // shortest ones padded with zeros: the length, and so the choice of form, is the same.
      char exact[320];
      std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(value));
      fixed = exact;
    } else {
      fixed += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    text = fixed.size() <= scientific.size() ? fixed : scientific;
  }
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// Whether [p, last) starts with `word`, in any case.
inline bool StartsWithWord(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p)
    if (p == last || (*p | 0x20) != *word) return false;
  return true;
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  // strtod reads the words, and the "inity" or "(chars)" after them, as the standard does.
  const bool word = StartsWithWord(p, last, "inf") || StartsWithWord(p, last, "nan");
  if (!word) {
    bool anyDigit = false;
    while (p != last && ((*p >= '0' && *p <= '9') || *p == '.')) {
      anyDigit = anyDigit || *p != '.';
      ++p;
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
      const char* e = p + 1;
      if (e != last && (*e == '+' || *e == '-')) ++e;
      if (e != last && *e >= '0' && *e <= '9') {
        p = e;
        while (p != last && *p >= '0' && *p <= '9') ++p;
      }
    }
  }
  const std::string text(first, word ? last : p);
  char* end = nullptr;
  errno = 0;
  const T read = Read<T>(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  p = first + (end - text.c_str());
  if (errno == ERANGE && (std::isinf(read) || read == 0)) return {p, std::errc::result_out_of_range};
  value = read;
  return {p, std::errc()};
}
}  // namespace compat_detail

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  if constexpr (std::is_floating_point_v<T>) return compat_detail::Shortest(first, last, value);
  else return std::to_chars(first, last, value);
}
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  if constexpr (std::is_floating_point_v<T>) return compat_detail::Parse(first, last, value);
  else return std::from_chars(first, last, value);
}
#else
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  return std::to_chars(first, last, value);
}
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  return std::from_chars(first, last, value);
}
#endif

}  // namespace tarmac
