#pragma once
// Every file the game reads from outside (scenes, templates, build lists, input scripts, meshes,
// images, sounds, fonts) comes in through here: only a regular file is read, and only up to a
// size fixed for its kind, so a name like /dev/zero, a FIFO or a runaway file cannot take the
// memory or hang the game.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tarmac {

// Scene and template files, build lists and input scripts.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 16u << 20;
// Meshes, images, sounds and fonts.
inline constexpr std::uintmax_t kMaxAssetFileBytes = 64u << 20;

// The message names the file and what is wrong with it.
class FileReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole content of the regular file `path` (a link to one is followed) of at most `limit`
// bytes. Throws FileReadError for a missing or unreadable file, anything but a regular file, and
// a file larger than `limit`, before reading more than `limit` + 1 bytes of it.
std::string ReadFileUpTo(const std::string& path, std::uintmax_t limit);

// "16 MB", "300 bytes": a size in the words of an error message.
std::string SizeInWords(std::uintmax_t bytes);

}  // namespace tarmac
