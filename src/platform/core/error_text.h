#pragma once
// Names, keys and values from outside files go into error lines through these, so that an error
// stays one short line whatever the file holds: no control character breaks the line, and no
// huge name or value is copied into it whole.
#include <cstddef>
#include <string>
#include <string_view>

namespace tarmac {

// How much of a name or value an error line quotes.
inline constexpr std::size_t kQuoteLimit = 80;

// `text` with control characters and bytes that are not UTF-8 escaped (\n, \t, \x1b, \xff ...)
// and cut after about `limit` bytes, the cut marked with "...". A cut never splits a character.
std::string Quoted(std::string_view text, std::size_t limit = kQuoteLimit);

// `text` escaped as Quoted does, nothing cut: a whole message made one line of UTF-8.
std::string OneLine(std::string_view text);

}  // namespace tarmac
