#pragma once
// Internal to the store: putting an unreadable store file out of the way without destroying it.
#include <string>

namespace tarmac {

// Renames `path` to "<path>.corrupt-<YYYYMMDD-HHMMSS>" (local time), with "-2", "-3"... appended
// when that name is taken, and returns the new name. Its write-ahead log and rollback journal go
// along, renamed to match, because left beside a new empty store SQLite would replay them into it.
// Throws std::runtime_error when the file cannot be renamed; the file is then left as it was.
std::string MoveAside(const std::string& path);

}  // namespace tarmac
