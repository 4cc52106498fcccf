// The dump's log: every line written since the dump before, even when the engine's log has
// dropped it meanwhile, with a line repeated up to the dump given its count so far.
#include "app/world_dump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tarmac::app {
namespace {

std::vector<std::string> DumpedLog(WorldDump& dump, long frame) {
  return nlohmann::json::parse(dump.Line(frame, 0))["log"].get<std::vector<std::string>>();
}

TEST(WorldDumpTest, TheLogListsTheLinesSinceTheDumpBefore) {
  Engine engine;
  engine.log.Info("before the first dump");
  WorldDump dump(engine);
  engine.log.Error("went wrong");
  EXPECT_EQ(DumpedLog(dump, 0), (std::vector<std::string>{"before the first dump", "error: went wrong"}));
  EXPECT_TRUE(DumpedLog(dump, 1).empty()) << "nothing new";

  // More lines between two dumps than the engine's log keeps.
  const std::size_t n = Log::kKeptLines * 2 + 3;
  for (std::size_t i = 0; i < n; ++i) engine.log.Info("line " + std::to_string(i));
  const std::vector<std::string> many = DumpedLog(dump, 2);
  ASSERT_EQ(many.size(), n);
  EXPECT_EQ(many.front(), "line 0");
  EXPECT_EQ(many.back(), "line " + std::to_string(n - 1));

  // A line written every frame: first the line, then at each dump its count so far.
  for (int i = 0; i < 300; ++i) engine.log.Info("banner_hide--------0");
  EXPECT_EQ(DumpedLog(dump, 3), (std::vector<std::string>{"banner_hide--------0", "banner_hide--------0 (x300)"}));
  for (int i = 0; i < 200; ++i) engine.log.Info("banner_hide--------0");
  engine.log.Info("banner_hide--------1");
  EXPECT_EQ(DumpedLog(dump, 4), (std::vector<std::string>{"banner_hide--------0 (x500)", "banner_hide--------1"}));
  EXPECT_TRUE(DumpedLog(dump, 5).empty()) << "a line written once has no count to give";
}

}  // namespace
}  // namespace tarmac::app
