// Text from files quoted in error lines: one line of UTF-8, short, never cut inside a character.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/error_text.h"
#include "platform/core/json_excerpt.h"

namespace tarmac {
namespace {

// Checks, row by row from tables, how text and JSON values are shortened and escaped for an error
// line. Quoted takes a limit with each text, OneLine is only checked for escaping, and JsonExcerpt
// gets one fixed limit of 20 for all its values.
struct QuoteCase {
  const char* what;
  std::string text;
  std::size_t limit;
  std::string quoted;
};

TEST(ErrorText, QuotedEscapesControlCharactersAndCutsLongText) {
  // The limit counts bytes. In "abcdefg\xc3\xa9xyz" the two-byte character fills bytes 8 and 9, so
  // with a limit of 8 nine bytes stay and "..." stands for "xyz". Where that character ends the
  // text, no dots follow. The row with \0 gives its length, 9, since a plain literal would end
  // there.
  const QuoteCase cases[] = {
      {"plain", "Canvas/OK", 80, "Canvas/OK"},
      {"line breaks and tabs", "bad\nkey\r\tx", 80, "bad\\nkey\\r\\tx"},
      {"other control characters", std::string("a\x1b[31m\x7f\0b", 9), 80, "a\\x1b[31m\\x7f\\x00b"},
      {"long text", std::string(1000, 'k'), 8, "kkkkkkkk..."},
      {"a character across the limit is kept whole", "abcdefg\xc3\xa9xyz", 8, "abcdefg\xc3\xa9..."},
      {"a last character across the limit", "abcdef\xe2\x82\xac", 8, "abcdef\xe2\x82\xac"},
      {"exactly the limit", "12345678", 8, "12345678"},
      {"bytes that are not UTF-8", "a\xff\xc3(b\xe2\x82", 80, "a\\xff\\xc3(b\\xe2\\x82"},
      {"well-formed UTF-8 kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x97", 80, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x97"},
      {"an encoded surrogate", "\xed\xa0\x80", 80, "\\xed\\xa0\\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(Quoted(c.text, c.limit), c.quoted) << c.what;
  EXPECT_EQ(OneLine("one\ntwo\xff"), "one\\ntwo\\xff");
}

struct ExcerptCase {
  const char* what;
  nlohmann::json value;
  std::string excerpt;
};

// A bad value is shown by its start only, however large or deep it is.
TEST(ErrorText, JsonExcerptShowsTheStartOfAValue) {
  nlohmann::json deep = nlohmann::json::array();
  for (int i = 0; i < 1000; ++i) deep = nlohmann::json::array({deep});
  nlohmann::json wide = nlohmann::json::array();
  for (int i = 0; i < 100000; ++i) wide.push_back(i);
  // With 20 characters allowed, the small list takes 18 and is shown whole, while "[0, 1, 2, 3, 4,
  // 5, 6" is exactly 20 and gets the dots.
  const ExcerptCase cases[] = {
      {"a number", 32, "32"},
      {"a small list", nlohmann::json::parse(R"([1, "a", {"k": 0}])"), R"([1, "a", {"k": 0}])"},
      {"a deep list", deep, std::string(20, '[') + "..."},
      {"a wide list", wide, "[0, 1, 2, 3, 4, 5, 6..."},
      {"a long string", std::string(500, 's'), "\"" + std::string(19, 's') + "..."},
      {"a string with a line break", "a\nb", R"("a\nb")"},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonExcerpt(c.value, 20), c.excerpt) << c.what;
}

}  // namespace
}  // namespace tarmac
