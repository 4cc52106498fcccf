/*
 * Builds the 41-character list on the first call, then returns a reference to that same list every
 * time.
 */
#include "platform/core/file_names.h"

namespace tarmac {

const std::vector<char>& InvalidFileNameChars() {
  static const std::vector<char> chars = [] {
    std::vector<char> c;
    for (int i = 0; i < 32; ++i) c.push_back(static_cast<char>(i));
    for (char x : {'"', '*', '/', ':', '<', '>', '?', '\\', '|'}) c.push_back(x);
    return c;
  }();
  return chars;
}

}  // namespace tarmac
