#pragma once
// Cheap looks at the JSON files under content/, for test registration. Every test runs in a
// process of its own, and each process registers every test, so a parameter list read from the
// content must not parse the whole of it (a few megabytes of scenes, many times over under the
// sanitizers): these read the top level of a file and skip everything nested.
#include <fstream>
#include <string>
#include <vector>

namespace tarmac::testing {

// In one read: a character-by-character copy is slow in the unoptimised sanitizer build.
inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string text(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// The keys of the top-level object of a JSON text, in order; empty when the text is not an
// object. Nested objects and arrays are skipped by their brackets, strings by their quotes and
// escapes; the text is not otherwise checked (the tests that load the file do that).
inline std::vector<std::string> TopLevelKeys(const std::string& text) {
  std::vector<std::string> keys;
  std::size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string::npos || text[i] != '{') return keys;
  const char* t = text.data();  // plain reads: checked ones are slow in the unoptimised build
  const std::size_t n = text.size();
  int depth = 0;
  bool expectKey = false;
  for (; i < n; ++i) {
    const char c = t[i];
    if (c == '"') {
      const std::size_t start = ++i;
      while (i < n && t[i] != '"') i += t[i] == '\\' ? 2 : 1;
      if (depth == 1 && expectKey) keys.push_back(text.substr(start, i - start));
      expectKey = false;
    } else if (c == '{' || c == '[') {
      ++depth;
      expectKey = depth == 1;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) break;
    } else if (c == ',' && depth == 1) {
      expectKey = true;
    }
  }
  return keys;
}

inline bool HasTopLevelKey(const std::string& text, const std::string& key) {
  for (const std::string& k : TopLevelKeys(text))
    if (k == key) return true;
  return false;
}

}  // namespace tarmac::testing
