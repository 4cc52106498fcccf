#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/error_text.h"

namespace tarmac {

void Log::Write(LogLevel level, std::string text) {
  if (echo) std::fprintf(level == LogLevel::Error ? stderr : stdout, "%s%s\n", level == LogLevel::Error ? "error: " : "",
                         OneLine(text).c_str());
  lines_.push_back({level, frame, std::move(text)});
}

std::vector<LogLine> Log::Since(std::size_t from) const {
  if (from >= lines_.size()) return {};
  return {lines_.begin() + static_cast<long>(from), lines_.end()};
}

bool Log::Contains(const std::string& text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

}  // namespace tarmac
