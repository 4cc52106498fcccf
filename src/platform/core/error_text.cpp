#include "platform/core/error_text.h"

#include <cstdio>

namespace tarmac {

namespace {

void Escape(unsigned char c, std::string& out) {
  switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The length of the well-formed UTF-8 character at `at` (1 for a plain or control byte), or 0
// when the bytes there are not one: a terminal shows those as garbage, so they are escaped.
std::size_t CharacterAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;  // no UTF-16 surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[at + i]);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xbf)) return 0;
  }
  return length;
}

// Appends the character at `at` to `out`, escaped when it is a control character or not UTF-8,
// and returns how many bytes it took.
std::size_t Put(std::string_view text, std::size_t at, std::string& out) {
  const std::size_t length = CharacterAt(text, at);
  const auto c = static_cast<unsigned char>(text[at]);
  if (length == 0 || (length == 1 && IsControl(c))) {
    Escape(c, out);
    return 1;
  }
  out.append(text, at, length);
  return length;
}

}  // namespace

std::string Quoted(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size() && out.size() < limit) i += Put(text, i, out);
  if (i < text.size()) out += "...";
  return out;
}

std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) i += Put(text, i, out);
  return out;
}

}  // namespace tarmac
