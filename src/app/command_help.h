#pragma once
// What each command of the executable answers to --help.
#include <string>
#include <string_view>
#include <vector>

namespace tarmac::app {

// The help of a command ("play", "run", "demo", "cars", "road"; "" for the whole executable),
// or empty for a command that does not exist.
std::string CommandHelp(std::string_view command);

// --help or -h among the arguments.
bool AsksForHelp(const std::vector<std::string>& args);

}  // namespace tarmac::app
