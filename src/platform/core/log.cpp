/*
 * Folds a run of equal messages into two kinds of line: the first is added at once, the repeats
 * are only counted until Flush adds one line for them. A different text or level flushes the run
 * before starting its own.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/error_text.h"

namespace tarmac {

std::string LogLine::Printed() const {
  return count > 1 ? text + " (x" + std::to_string(count) + ")" : text;
}

void Log::Write(LogLevel level, std::string text) {
  if (inRun_ && run_.level == level && run_.text == text) {
    ++runCount_;
    run_.frame = frame;
    return;
  }
  Flush();
  run_ = {level, frame, std::move(text), 1, 1};
  inRun_ = true;
  runCount_ = 1;
  runReported_ = 1;
  Add(run_);
}

void Log::Flush() {
  if (!inRun_ || runCount_ == runReported_) return;
  LogLine repeat = run_;
  repeat.count = runCount_;
  // `count` is the run's total, `writes` only what this line adds. Five equal writes give lines
  // with writes 1 and 4, the second printed with (x5).
  repeat.writes = runCount_ - runReported_;
  runReported_ = runCount_;
  Add(std::move(repeat));
}

void Log::Add(LogLine line) {
  if (echo) {
    const bool error = line.level == LogLevel::Error;
    std::fprintf(error ? stderr : stdout, "%s%s\n", error ? "error: " : "", OneLine(line.Printed()).c_str());
  }
  if (listener) listener(line);
  lines_.push_back(std::move(line));
  if (lines_.size() > kKeptLines) lines_.pop_front();
}

bool Log::Contains(const std::string& text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

long Log::Count(const std::string& text) const {
  long n = 0;
  for (const LogLine& l : lines_)
    if (l.text == text) n += l.writes;
  // Adds repeats not yet flushed. Lines already dropped from the front no longer count.
  if (inRun_ && run_.text == text) n += runCount_ - runReported_;
  return n;
}

void Log::Clear() {
  lines_.clear();
  inRun_ = false;
  runCount_ = runReported_ = 0;
}

}  // namespace tarmac
