#include "platform/render/font_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tarmac {

namespace {
// A regular file only: opening a FIFO to try it would wait for a writer.
bool Readable(const std::string& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_regular_file(p, ec) && std::ifstream(p, std::ios::binary).good();
}

// Follows the Linux link to the running program, so the result does not depend on the working
// directory. Empty on failure, which drops that candidate.
std::string ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}
}  // namespace

std::string FindFontFile(const std::string& name) {
  std::vector<std::string> candidates;
  // An unreadable setting is no error; the search goes on to the next path.
  if (const char* env = std::getenv("TARMAC_FONT")) candidates.emplace_back(env);
  if (std::string dir = ExecutableDir(); !dir.empty()) candidates.push_back(dir + "/fonts/" + name);
  candidates.push_back(std::string(TARMAC_SOURCE_DIR) + "/content/fonts/" + name);
  // Debian's fonts-dejavu-core package.
  candidates.push_back("/usr/share/fonts/truetype/dejavu/" + name);
  for (const std::string& c : candidates)
    if (Readable(c)) return c;
  return {};
}

}  // namespace tarmac
