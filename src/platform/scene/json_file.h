#pragma once
// Reading the JSON files of the game: scenes, templates, build lists and input scripts.
#include <memory>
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
// The same, shared: a file read before with the same bytes is not parsed again (scenes and
// templates, loaded again and again in a run). The file is read and checked every time.
std::shared_ptr<const nlohmann::json> ReadJsonFileShared(const std::string& path);
// Drops the parses ReadJsonFileShared keeps, so the next read of each file parses it (benchmarks).
void ForgetParsedJsonFiles();

}  // namespace tarmac
