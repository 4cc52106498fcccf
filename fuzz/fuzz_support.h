#pragma once
// What every fuzz target shares: a folder of the process's own for the files each input is
// written to (the readers under test are reached through their real file paths), and the check
// of every refusal.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tarmac::fuzz {

inline const std::filesystem::path& FuzzDir() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarmac-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return dir;
}

// Writes the input to `name` in the folder and returns its path.
inline std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = (FuzzDir() / name).string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

// Whether `text` is well-formed UTF-8 (what a terminal can show).
inline bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                                     : lead >= 0xf0 && lead <= 0xf4   ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// A refusal is one line, says something, names the file when `file` is given, is
// short (it quotes only excerpts of what the file holds) and UTF-8. Whether it is clear is for a
// reader to judge: with TARMAC_FUZZ_SHOW set every refusal is printed, for reading them over
// (a check for words of the libraries underneath would be fooled by the file quoting them).
inline void CheckRefusal(const std::string& line, const std::string& file = "") {
  if (std::getenv("TARMAC_FUZZ_SHOW")) std::fprintf(stderr, "refusal: %s\n", line.c_str());
  if (line.empty()) std::abort();
  if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) std::abort();
  if (!file.empty() && line.find(file) == std::string::npos) std::abort();
  if (line.size() > file.size() + 1000) std::abort();
  if (!IsUtf8(line)) std::abort();
}

}  // namespace tarmac::fuzz
