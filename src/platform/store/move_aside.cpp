/*
 * Renames a store file and its SQLite companions to an unused time-stamped name and returns that
 * name. MoveAside tries names until AnyExists finds none of the three taken, moves the main file
 * first, then the log and journal, and finally deletes the shared-memory index.
 */
#include "platform/store/move_aside.h"

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace tarmac {
namespace {

namespace fs = std::filesystem;

std::string LocalTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the local buffer instead of the static one that localtime shares between callers.
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // A dangling symbolic link still occupies the name.
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// A leftover log or journal also counts as taken, because renaming onto it would overwrite it.
bool AnyExists(const std::string& base) {
  return Exists(base) || Exists(base + "-wal") || Exists(base + "-journal");
}

}  // namespace

std::string MoveAside(const std::string& path) {
  const std::string stem = path + ".corrupt-" + LocalTimeStamp();
  std::string target = stem;
  for (int n = 2; AnyExists(target); ++n) target = stem + "-" + std::to_string(n);

  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    throw std::runtime_error("cannot move unreadable progress store " + path + " to " + target + ": " +
                             ec.message());
  }
  for (const char* sidecar : {"-wal", "-journal"}) {
    // Either companion may be absent, which is no error.
    if (!Exists(path + sidecar)) continue;
    fs::rename(path + sidecar, target + sidecar, ec);
    if (ec) {
      throw std::runtime_error("moved unreadable progress store " + path + " to " + target +
                               " but cannot move its " + sidecar + " file: " + ec.message());
    }
  }
  // The shared-memory index only describes the log it sat beside and is rebuilt from it.
  fs::remove(path + "-shm", ec);
  return target;
}

}  // namespace tarmac
