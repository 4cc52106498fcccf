#pragma once
// The engine log: informational lines and errors, kept with the frame they were written in so
// that the state dump can show them.
//
// A line written again and again in a row (a per-frame message) is kept once; when a different
// line comes, or when Flush asks, one more entry says how often it has been written in a row so
// far: "banner_hide--------0", then "banner_hide--------0 (x1200)". The first write of a line is
// always its own entry. The log keeps the last kKeptLines entries; a reader that must see every
// entry (the state dump) follows them through the listener as they are made.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace tarmac {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level = LogLevel::Info;
  long frame = 0;  // of the last write the entry stands for
  std::string text;
  // How many times in a row the line had been written up to this entry: 1 for a first write,
  // more for the entry that gives a repeated line's count.
  long count = 1;
  // The writes this entry stands for: 1 for a first write, those since the entry before for a
  // count.
  long writes = 1;

  // As printed and dumped: the text, with " (xN)" when the entry gives a count.
  std::string Printed() const;
};

class Log {
 public:
  // Entries kept in memory; older ones are dropped.
  static constexpr std::size_t kKeptLines = 1000;

  void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
  void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
  void Write(LogLevel level, std::string text);
  // Writes the count of the repeated line, if it has been written again since its last entry.
  void Flush();

  // The kept entries, oldest first.
  const std::deque<LogLine>& Lines() const { return lines_; }
  // Whether a kept entry has this text.
  bool Contains(const std::string& text) const;
  // How many times the line was written, as far as the kept entries and the repeats not yet
  // counted in an entry tell.
  long Count(const std::string& text) const;
  void Clear();

  // Also print each entry to standard output (errors to standard error) as it is made.
  bool echo = false;
  // Frame number stamped on new lines; the engine keeps it current.
  long frame = 0;
  // Called with every entry as it is made; may be empty.
  std::function<void(const LogLine&)> listener;

 private:
  void Add(LogLine line);

  std::deque<LogLine> lines_;
  // The line written last and how it repeats: written `runCount_` times in a row, of which the
  // entries made so far count `runReported_`.
  LogLine run_;
  bool inRun_ = false;
  long runCount_ = 0;
  long runReported_ = 0;
};

}  // namespace tarmac
