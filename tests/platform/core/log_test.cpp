// The engine log: a line written again and again in a row is kept once and then once more with
// its count, and only the last entries are kept, however long the game runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"

namespace tarmac {
namespace {

// Plays scripted writes into a Log and compares the entries it keeps with the expected ones. A
// Write is one step of the script: a line with a repeat count, or a flush when its text is null.
// Printed turns the kept entries into strings for comparison. The later tests drive the Log
// directly to check frame numbers, the cap on kept entries and what the listener hears.
struct Write {
  LogLevel level;
  const char* text;
  int times;
};
constexpr Write Info(const char* text, int times = 1) { return {LogLevel::Info, text, times}; }
constexpr Write Error(const char* text, int times = 1) { return {LogLevel::Error, text, times}; }
// A Flush in the middle of the writes, as a dump asks for one.
constexpr Write kFlush = {LogLevel::Info, nullptr, 0};

// Errors get a prefix so that a row can tell an error from an info line with the same text.
std::vector<std::string> Printed(const Log& log) {
  std::vector<std::string> out;
  for (const LogLine& l : log.Lines()) out.push_back((l.level == LogLevel::Error ? "error: " : "") + l.Printed());
  return out;
}

TEST(LogTest, ALineRepeatedInARowIsKeptOnceAndThenWithItsCount) {
  struct Case {
    const char* name;
    std::vector<Write> writes;
    std::vector<std::string> kept;
    long countOfA;  // Count("A") at the end
  };
  // In the flush row, three writes of A give "A" and, at the flush, "A (x3)". Two more bring the
  // run to five, and B then brings out "A (x5)". Count adds up all runs and levels: two infos and
  // three errors make 5.
  const Case cases[] = {
      {"a line repeated frame after frame, then another", {Info("A", 1200), Info("B")}, {"A", "A (x1200)", "B"}, 1200},
      {"lines that differ are all kept", {Info("A"), Info("B"), Info("A")}, {"A", "B", "A"}, 2},
      {"a line written once has no count", {Info("A"), Info("B", 2), Info("C")}, {"A", "B", "B (x2)", "C"}, 1},
      {"the count waits for the next different line", {Info("A", 5)}, {"A"}, 5},
      {"an error is not the same line as the info", {Info("A", 2), Error("A", 3)}, {"A", "A (x2)", "error: A"}, 5},
      {"a flush gives the count so far, the next one counts on",
       {Info("A", 3), kFlush, Info("A", 2), Info("B")}, {"A", "A (x3)", "A (x5)", "B"}, 5},
      {"a flush with nothing repeated adds nothing", {Info("A"), kFlush, Info("B"), kFlush, kFlush}, {"A", "B"}, 1},
      {"the same line after a different one starts again", {Info("A", 2), Info("B"), Info("A", 2)},
       {"A", "A (x2)", "B", "A"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    for (const Write& w : c.writes) {
      // kFlush has zero times, so the loop below never passes its null text to Write.
      if (!w.text) log.Flush();
      for (int i = 0; i < w.times; ++i) log.Write(w.level, w.text);
    }
    EXPECT_EQ(Printed(log), c.kept);
    EXPECT_EQ(log.Count("A"), c.countOfA);
  }
}

TEST(LogTest, TheCountEntryCarriesTheFrameOfTheLastRepeat) {
  Log log;
  // The log's own frame is the loop variable: ten ticks go in at frames 10 to 19, and it is left
  // at 20 for "tock".
  for (log.frame = 10; log.frame < 20; ++log.frame) log.Info("tick");
  log.Info("tock");
  ASSERT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(log.Lines()[0].frame, 10);
  EXPECT_EQ(log.Lines()[1].frame, 19);
  EXPECT_EQ(log.Lines()[1].writes, 9) << "the nine writes after the first";
  EXPECT_EQ(log.Lines()[2].frame, 20);
}

TEST(LogTest, OnlyTheLastEntriesAreKeptAndTheListenerSeesEveryOne) {
  Log log;
  std::vector<std::string> heard;
  log.listener = [&](const LogLine& l) { heard.push_back(l.Printed()); };
  // More than three times the cap, so old entries must be dropped repeatedly.
  const std::size_t n = Log::kKeptLines * 3 + 7;
  for (std::size_t i = 0; i < n; ++i) log.Info("line " + std::to_string(i));
  // A line repeated for ever costs nothing more.
  for (int i = 0; i < 100000; ++i) log.Info("banner_hide--------0");
  log.Info("last");

  ASSERT_EQ(log.Lines().size(), Log::kKeptLines);
  EXPECT_EQ(log.Lines().back().text, "last");
  EXPECT_EQ(log.Lines()[Log::kKeptLines - 2].Printed(), "banner_hide--------0 (x100000)");
  EXPECT_EQ(log.Lines().front().text, "line " + std::to_string(n + 3 - Log::kKeptLines));
  ASSERT_EQ(heard.size(), n + 3);
  EXPECT_EQ(heard.front(), "line 0");
  EXPECT_EQ(heard[n], "banner_hide--------0");
  // The listener hears the repeated line twice, not 100000 times; the count arrives when "last"
  // ends the run.
  EXPECT_EQ(heard[n + 1], "banner_hide--------0 (x100000)");
}

}  // namespace
}  // namespace tarmac
