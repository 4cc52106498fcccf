// Where the store lives when the command line does not say.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/store/prefs.h"

namespace tarmac {
namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// $HOME first, as every desktop program does, so that a test or a sandbox can point it elsewhere.
std::string HomeDirectory() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  throw std::runtime_error("cannot find a place for the progress store: HOME is not set and the user has no home directory");
}

}  // namespace

std::string Prefs::DefaultPath() {
  // A relative XDG_DATA_HOME is to be ignored, or the store would move with the working directory.
  std::string xdg = Environment("XDG_DATA_HOME");
  fs::path base = !xdg.empty() && fs::path(xdg).is_absolute() ? fs::path(xdg)
                                                               : fs::path(HomeDirectory()) / ".local" / "share";
  return PathInDir((base / "tarmac").string());
}

std::string Prefs::PathInDir(const std::string& dir) {
  if (dir.empty()) throw std::runtime_error("the data directory for the progress store is empty");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) {
    throw std::runtime_error("cannot create data directory " + dir + ": " + (ec ? ec.message() : "it is not a directory"));
  }
  return (fs::path(dir) / "progress.db").string();
}

}  // namespace tarmac
