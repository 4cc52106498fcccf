// File names for a group's result mesh, and the spline's own debug shapes.
#include <gtest/gtest.h>

#include "lofting/lofting_fixture.h"
#include "platform/core/debug_draw.h"
#include "platform/core/file_names.h"

namespace tarmac {
namespace {

using test::MakeSpline;
using test::Near;

// Checks the names built for a group's result mesh and the lines a spline draws for debugging. The
// naming cases run a table of options through GetName, with further tests for the counter, the
// date and the character cleaning. The drawing tests fill the engine's debug shapes and pick lines
// out by colour: white for node links, red for the segment path, green for waypoints.
struct NameCase {
  const char* name;
  const char* objectName;
  bool extended, inList, objectPart, indexPart;
  const char* custom;
  const char* expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ExportName : public ::testing::TestWithParam<NameCase> {};

// The options are a local object handed the spline as an argument, so each case sets its switches
// without touching the spline's own ExportOptions.
TEST_P(ExportName, Built) {
  const NameCase& c = GetParam();
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, {{0, 0, 0}, {0, 0, 5}}, false, c.objectName);
  SplineFormer::ExportOptionsContainer options;
  options.ExtendedNaming = c.extended;
  options.AddObjectName = c.objectPart;
  options.AddLoftingGroupIndex = c.indexPart;
  options.CustomName = c.custom;
  // This group belongs to no spline, so looking it up in the list finds nothing and the name
  // carries index -1.
  SplineFormer::LoftingGroup stray;
  EXPECT_EQ(options.GetName(*spline, c.inList ? spline->FirstGroup() : stray), c.expected);
}

// The slash cases show where the two patterns differ: the fixed one leaves A/B as it is, the
// extended one turns it into A_B. With the object and index parts off, the extended name is the
// cleaned custom text alone, with no leading space, and an empty custom text gives an empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportName,
    ::testing::Values(NameCase{"Fixed", "Road", false, true, true, true, "result", "Road Lg#0 result"},
                      NameCase{"ExtendedDefaults", "Road", true, true, true, true, "result", "Road Lg#0 result"},
                      NameCase{"FixedNotInList", "Road", false, false, true, true, "result", "Road Lg#-1 result"},
                      NameCase{"ExtendedNotInList", "Road", true, false, true, true, "result", "Road Lg#-1 result"},
                      NameCase{"FixedKeepsASlash", "A/B", false, true, true, true, "result", "A/B Lg#0 result"},
                      NameCase{"ExtendedCleansASlash", "A/B", true, true, true, true, "result", "A_B Lg#0 result"},
                      NameCase{"ExtendedCustomOnly", "Road", true, true, false, false, "x:y", "x_y"},
                      NameCase{"ExtendedNothing", "Road", true, true, false, false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportNameParts, TheCounterRisesByOnePerName) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, {{0, 0, 0}, {0, 0, 5}}, false, "Road");
  SplineFormer::ExportOptionsContainer& options = *spline->ExportOptions;
  options.ExtendedNaming = true;
  options.AddAutoIncrementNumber = true;
  EXPECT_EQ(options.GetName(*spline, spline->FirstGroup()), "Road Lg#0 result 1");
  EXPECT_EQ(options.GetName(*spline, spline->FirstGroup()), "Road Lg#0 result 2");
  // The field holds the number last handed out, so it reads 2 after the names ending in 1 and 2.
  EXPECT_EQ(options._uk, 2);
  // The fixed pattern leaves the counter alone.
  options.ExtendedNaming = false;
  // AddAutoIncrementNumber is still on here, so it is the pattern alone that keeps the counter at
  // 2. The returned name does not matter.
  options.GetName(*spline, spline->FirstGroup());
  EXPECT_EQ(options._uk, 2);

  // The date and time come cleaned of the separators a file name cannot hold.
  options.ExtendedNaming = true;
  options.AddAutoIncrementNumber = false;
  options.AddDateTime = true;
  const std::string dated = options.GetName(*spline, spline->FirstGroup());
  // The clock decides the ending, so only the fixed start is compared; the next check makes sure
  // that something follows it.
  EXPECT_EQ(dated.rfind("Road Lg#0 result ", 0), 0u) << dated;
  EXPECT_GT(dated.size(), std::string("Road Lg#0 result ").size());
  EXPECT_EQ(dated.find_first_of(":/"), std::string::npos) << dated;
}

TEST(ExportNameParts, CleanFileNameReplacesEveryInvalidCharacter) {
  std::string all(InvalidFileNameChars().begin(), InvalidFileNameChars().end());
  // Each invalid character becomes its own underscore, so a run of them keeps its length instead
  // of shrinking to one.
  EXPECT_EQ(SplineFormer::ExportOptionsContainer::CleanFileName("a" + all + "b"),
            "a" + std::string(all.size(), '_') + "b");
  // Dots, spaces and hyphens stay; only the slash is replaced.
  EXPECT_EQ(SplineFormer::ExportOptionsContainer::CleanFileName("../road v1.2-final"), ".._road v1.2-final");
}

// Keeps the order in which the lines were drawn, which the checks on the first and last line rely
// on.
std::vector<DebugShape> LinesOf(const DebugDraw& debug, Color color) {
  std::vector<DebugShape> out;
  for (const DebugShape& s : debug.Shapes())
    if (s.kind == DebugShape::Kind::Line && s.color == color) out.push_back(s);
  return out;
}

TEST(SplineDebugShapes, TheSegmentPathHasSegmentsNumberPoints) {
  struct Case {
    int segments;
    std::size_t lines;
  };
  // A path through n points has n - 1 lines, so 5 points give 4, while 0 or 1 point gives none.
  // Each case has its own engine, so no lines carry over from the one before.
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{5, 4}}) {
    Engine engine;
    SplineFormer* spline = MakeSpline(engine, {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    spline->SegmentsNumber = c.segments;
    spline->DrawSegmentsPath(engine.debug);
    auto red = LinesOf(engine.debug, Color::red());
    ASSERT_EQ(red.size(), c.lines) << c.segments;
    if (c.lines > 0) {
      // However few points there are, the path must start at the first node and end at the last.
      EXPECT_TRUE(Near(red.front().a, {0, 0, 0}));
      EXPECT_TRUE(Near(red.back().b, {10, 0, 10}));
    }
  }
}

TEST(SplineDebugShapes, NodeLinksPathAndWaypointsInTheirColours) {
  Engine engine;
  SplineFormer* spline = MakeSpline(engine, {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
  spline->SegmentsNumber = 3;
  spline->VisualOptions->ShowSegmentsPath = true;
  spline->WaypointsModule->Enabled = spline->WaypointsModule->DrawPath = true;
  spline->InvalidateMesh();
  // Runs a frame with the new settings before the shapes are drawn.
  engine.Step(0.02);
  spline->OnDrawGizmos(engine.debug);
  auto white = LinesOf(engine.debug, Color::white());
  // Three nodes have two links, and the second starts at the middle node.
  ASSERT_EQ(white.size(), 2u);
  EXPECT_TRUE(Near(white[1].a, {0, 0, 10}));
  EXPECT_EQ(LinesOf(engine.debug, Color::red()).size(), 2u);
  EXPECT_FALSE(LinesOf(engine.debug, Color::green()).empty());

  // One node: no links.
  engine.debug.Clear();
  spline->VisualOptions->ShowSegmentsPath = false;
  test::KeepNodes(engine, *spline, 1);
  spline->WaypointsModule->Enabled = false;
  spline->OnDrawGizmos(engine.debug);
  EXPECT_TRUE(LinesOf(engine.debug, Color::white()).empty());
}

}  // namespace
}  // namespace tarmac
