#include "platform/scene/json_file.h"

#include <nlohmann/json.hpp>

#include "platform/core/error_text.h"
#include "platform/core/parsed_file_cache.h"
#include "platform/files/read_file.h"
#include "platform/scene/scene_load_error.h"

namespace tarmac {

using nlohmann::json;

namespace {

std::string Place(int line, int column) { return "line " + std::to_string(line) + ", column " + std::to_string(column); }

// The place of the first place outside a string where `token` is written.
std::string PlaceOf(const std::string& text, const std::string& token) {
  bool inString = false;
  int line = 1, column = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inString) {
      if (ch == '\\') ++i;
      else if (ch == '"') inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (text.compare(i, token.size(), token) == 0) {
      return Place(line, column);
    }
    if (ch == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "somewhere";
}

}  // namespace

std::string FindTooDeep(std::string_view text, int maxNesting) {
  bool inString = false;
  int depth = 0;
  int line = 1, column = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inString) {
      if (ch == '\\') {
        ++i;
        ++column;
      } else if (ch == '"') {
        inString = false;
      }
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > maxNesting) return Place(line, column);
    } else if ((ch == ']' || ch == '}') && depth > 0) {
      --depth;
    }
    if (ch == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {};
}

namespace {

std::string ReadJsonText(const std::string& path) {
  try {
    return ReadFileUpTo(path, kMaxJsonFileBytes);
  } catch (const FileReadError& e) {
    throw SceneLoadError(e.what());
  }
}

json ParseJsonText(const std::string& path, const std::string& text) {
  if (std::string place = FindTooDeep(text); !place.empty()) {
    throw SceneLoadError(path + ": " + place + ": lists and objects are nested more than " +
                         std::to_string(kMaxJsonNesting) + " deep");
  }
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // The library's message carries the line and column; drop its own prefix. It quotes the
    // last token read, which can be long or hold control characters.
    auto pos = what.find("parse error");
    throw SceneLoadError(path + ": not valid JSON: " + Quoted(pos == std::string::npos ? what : what.substr(pos), 200));
  } catch (const json::out_of_range& e) {
    // A number too large for any number type; the message quotes it as written.
    std::string what = e.what();
    auto open = what.find('\'');
    auto close = what.rfind('\'');
    std::string number = open != std::string::npos && close > open ? what.substr(open + 1, close - open - 1) : "";
    throw SceneLoadError(path + ": " + (number.empty() ? "somewhere" : PlaceOf(text, number)) + ": the number " +
                         (number.empty() ? "" : Quoted(number) + " ") + "is too large to be read");
  } catch (const json::exception&) {
    throw SceneLoadError(path + ": cannot be read as JSON");
  }
}

// A level's scene and the templates it names (every car and its display model among them), with
// room to spare.
ParsedFileCache<json>& ParsedJsonFiles() {
  static ParsedFileCache<json> cache(40);
  return cache;
}

}  // namespace

json ReadJsonFile(const std::string& path) { return ParseJsonText(path, ReadJsonText(path)); }

std::shared_ptr<const json> ReadJsonFileShared(const std::string& path) {
  return ParsedJsonFiles().Get(path, ReadJsonText(path), [&path](const std::string& text) {
    return std::make_shared<const json>(ParseJsonText(path, text));
  });
}

void ForgetParsedJsonFiles() { ParsedJsonFiles().Clear(); }

}  // namespace tarmac
