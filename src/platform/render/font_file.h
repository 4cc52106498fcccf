#pragma once
// Where the game's font file is found: the one place that knows the candidates.
#include <string>

namespace tarmac {

// The first readable of: the file named by the TARMAC_FONT environment setting; fonts/<name>
// beside the executable; content/fonts/<name> in the source tree; the system's DejaVu folder.
// Empty when none exists.
std::string FindFontFile(const std::string& name = "DejaVuSans.ttf");

}  // namespace tarmac
