#pragma once
// The engine log: informational lines and errors, kept with the frame they were written in so
// that the state dump can show them.
#include <cstddef>
#include <string>
#include <vector>

namespace tarmac {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level = LogLevel::Info;
  long frame = 0;
  std::string text;
};

class Log {
 public:
  void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
  void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
  void Write(LogLevel level, std::string text);

  const std::vector<LogLine>& Lines() const { return lines_; }
  // Lines written since `from` (an earlier Lines().size()).
  std::vector<LogLine> Since(std::size_t from) const;
  bool Contains(const std::string& text) const;
  void Clear() { lines_.clear(); }

  // Also print each line to standard error as it is written (the windowed game does).
  bool echo = false;
  // Frame number stamped on new lines; the engine keeps it current.
  long frame = 0;

 private:
  std::vector<LogLine> lines_;
};

}  // namespace tarmac
