#pragma once
// Readable C++ type names for error messages, without RTTI name demangling.
#include <string_view>

namespace tarmac {

template <class T>
constexpr std::string_view TypeNameOf() {
  std::string_view f = __PRETTY_FUNCTION__;
  auto start = f.find("T = ") + 4;
  auto end = f.find_first_of(";]", start);
  std::string_view name = f.substr(start, end - start);
  // Namespaces are not part of the names that scenes and the dump use.
  for (bool again = true; again;) {
    again = false;
    for (std::string_view prefix : {"tarmac::", "{anonymous}::", "(anonymous namespace)::", "app::"}) {
      if (name.substr(0, prefix.size()) == prefix) {
        name.remove_prefix(prefix.size());
        again = true;
      }
    }
  }
  return name;
}

}  // namespace tarmac
