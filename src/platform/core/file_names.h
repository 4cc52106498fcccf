#pragma once
// Characters that may not appear in a file name on any desktop or phone system the game runs on:
// the control characters, then `"` `*` `/` `:` `<` `>` `?` `\` `|`. A name free of them cannot
// leave its folder or fail to be created.
#include <string>
#include <vector>

namespace tarmac {

const std::vector<char>& InvalidFileNameChars();

}  // namespace tarmac
