#pragma once
// A short piece of a JSON value for an error line: the start of its text as written, cut after
// about `limit` characters. It reads no more of the value than it shows, so a value nested
// thousands deep or holding a million items costs no more than a small one.
#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/error_text.h"

namespace tarmac {

std::string JsonExcerpt(const nlohmann::json& value, std::size_t limit = kQuoteLimit);

}  // namespace tarmac
