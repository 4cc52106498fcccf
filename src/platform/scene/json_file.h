#pragma once
// Reading the JSON files of the game: scenes, templates, build lists and input scripts.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tarmac {

// Lists and objects inside one another at most this deep. Real files stay far below it; a deeper
// one is refused before it is built, as building and printing go down one call per level.
inline constexpr int kMaxJsonNesting = 64;

// "line L, column C" of the first list or object opened deeper than `maxNesting`, or "".
std::string FindTooDeep(std::string_view text, int maxNesting = kMaxJsonNesting);

// Reads a JSON file (a regular file of at most kMaxJsonFileBytes), or throws SceneLoadError
// naming the file, and the place of a syntax error or of a nesting too deep.
nlohmann::json ReadJsonFile(const std::string& path);

}  // namespace tarmac
