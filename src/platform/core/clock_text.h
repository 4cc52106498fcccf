#pragma once
// The current local date and time as text, in the user's locale ("12/23/2026 04:51:20 AM" and
// the like; the classic "%x %X" form when the locale is unknown).
#include <string>

namespace tarmac {

std::string LocalDateTimeText();

}  // namespace tarmac
