#include "platform/core/json_excerpt.h"

#include <nlohmann/json.hpp>

namespace tarmac {

namespace {

using nlohmann::json;

std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// The first `count` bytes of `text`, never ending inside a UTF-8 character.
std::string_view Head(std::string_view text, std::size_t count) {
  if (count >= text.size()) return text;
  while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xc0) == 0x80) --count;
  return text.substr(0, count);
}

class Excerpt {
 public:
  explicit Excerpt(std::size_t limit) : limit_(limit) {}

  // Writes `value` until the text reaches the limit. The depth it descends is bounded by the
  // limit too, since every level writes a character before it goes down.
  void Write(const json& value) {
    if (Full()) return;
    if (value.is_array()) {
      Put("[");
      bool first = true;
      for (const auto& item : value) {
        if (!first) Put(", ");
        first = false;
        if (Full()) return;
        Write(item);
      }
      Put("]");
    } else if (value.is_object()) {
      Put("{");
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) Put(", ");
        first = false;
        PutString(key);
        Put(": ");
        if (Full()) return;
        Write(item);
      }
      Put("}");
    } else if (value.is_string()) {
      PutString(value.get_ref<const std::string&>());
    } else {
      Put(Dump(value));
    }
  }

  std::string Text() const { return cut_ ? text_ + "..." : text_; }

 private:
  bool Full() const { return cut_; }
  void Put(std::string_view piece) {
    if (cut_) return;
    if (text_.size() + piece.size() > limit_) {
      text_ += Head(piece, limit_ - text_.size());
      cut_ = true;
      return;
    }
    text_ += piece;
  }
  // Only as much of a long string is escaped as can be shown.
  void PutString(std::string_view s) { Put(Dump(json(std::string(Head(s, limit_ + 1))))); }

  std::size_t limit_;
  std::string text_;
  bool cut_ = false;
};

}  // namespace

std::string JsonExcerpt(const json& value, std::size_t limit) {
  Excerpt e(limit);
  e.Write(value);
  return e.Text();
}

}  // namespace tarmac
