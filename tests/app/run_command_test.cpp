// `tarmac run` end to end: the real executable on scene files, input scripts and dumps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/store/prefs.h"
#include "platform/store/store_test_support.h"
#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using nlohmann::json;

using testing::FindObject;
using testing::ReadDump;
using testing::RunTarmac;
using Result = testing::RunResult;

// GoogleTest builds a new fixture for each test, so dir belongs to one test alone. Several runs
// inside one test share it, which is how progress left by the first run can be seen by the second.
class RunCommandTest : public ::testing::Test {
 protected:
  std::string Sample(const std::string& name) { return std::string(TARMAC_SOURCE_DIR) + "/content/samples/" + name; }
  // Callers join this straight on to their last argument, so the text has to bring its own leading
  // space. It also decides where the run keeps its progress: tests below that prepare
  // data/progress.db under dir count on the run opening that very file.
  std::string Common() { return testing::IsolatedRun(dir); }
  testing::TempDir dir;
};

TEST_F(RunCommandTest, SampleSceneRunsWithAScriptAndTheDumpReadsBack) {
  std::string dump = dir.Path("dump.jsonl");
  // 121 frames are numbered 0 to 120, so frame 120 is the last one run and can still be dumped.
  // Frames 59 and 60 stand on either side of the one second mark, where the tick count and the
  // scripted click are checked.
  Result r = RunTarmac("run " + Sample("core_demo.json") + " --frames 121 --input " + Sample("core_demo_input.json") +
                           " --dump " + dump + " --dump-frames 0,59,60,120" + Common(),
                       dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto frames = ReadDump(dump);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0]["frame"], 0);
  EXPECT_EQ(frames[3]["frame"], 120);
  // No --dt is given, so this also fixes the default step: 120 frames at 1/60 s make 2.0 s, and
  // frame 59 falls at 0.983 s.
  EXPECT_DOUBLE_EQ(frames[3]["time"].get<double>(), 2.0);
  EXPECT_EQ(frames[0]["scene"]["index"], -1) << "a scene file outside the build list";
  EXPECT_EQ(frames[0]["scene"]["name"], "core_demo");
  EXPECT_EQ(frames[0]["prefs"]["DemoRuns"], 1);

  const json* spinner = FindObject(frames[1], "Spinner");
  ASSERT_NE(spinner, nullptr);
  const json& fields = (*spinner)["components"][0]["fields"];
  EXPECT_EQ((*spinner)["components"][0]["type"], "DemoSpinner");
  EXPECT_EQ(fields["degreesPerSecond"], 90);
  EXPECT_EQ(fields["ticks"], 1) << "one tick by 0.983 s";
  // The button clicked at frame 60 doubled the speed; the set at frame 120 wrote 45.
  EXPECT_EQ(FindObject(frames[2], "Spinner")->at("components")[0]["fields"]["degreesPerSecond"], 180);
  EXPECT_EQ(FindObject(frames[3], "Spinner")->at("components")[0]["fields"]["degreesPerSecond"], 45);
  // The routine's lines and the template instance placed at 1.5 s.
  std::vector<std::string> log;
  // Log lines are spread over the dumped frames, so they are pooled before the search. The test
  // asks only that a line was logged, not in which frame it stands.
  for (auto& f : frames)
    for (auto& l : f["log"]) log.push_back(l);
  EXPECT_NE(std::find(log.begin(), log.end(), "spinner started"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "one second has passed"), log.end());
  // Frame 60 is at 1.0 s and frame 120 at 2.0 s, so absent here and present there brackets the
  // placing at 1.5 s.
  EXPECT_EQ(FindObject(frames[2], "Marker"), nullptr);
  const json* marker = FindObject(frames[3], "Marker");
  ASSERT_NE(marker, nullptr);
  // The braces make a JSON array, and nlohmann compares whole and floating numbers by value, so 2
  // here matches a dumped 2.0.
  EXPECT_EQ((*marker)["position"], json({2, 0, 3}));
  EXPECT_EQ((*marker)["tag"], "Respawn");
  // The path form proves that the template's child came along under the new instance, not just its
  // root object.
  EXPECT_NE(FindObject(frames[3], "Marker/Flag"), nullptr);
}

// A headless run on a machine without a display session prints nothing that is not the game's:
// no display library probed for a screen that is not wanted.
// An object's pose is set through its Transform, world position and Euler angles as the dump
// prints them; the spinner turns on from the new angle.
TEST_F(RunCommandTest, ScriptPutsAnObjectSomewhereThroughItsTransform) {
  const std::string dump = dir.Path("dump.jsonl");
  // Both actions wait for frame 1, so the dump of frame 0 still shows the pose from the scene file
  // and the two frames can be compared.
  const std::string script = dir.Write("place.json", R"([
    { "frame": 1, "set": "Spinner/Transform.position", "value": [4, -2, 7.5] },
    { "frame": 1, "set": "Spinner/Transform.euler", "value": [0, 30, 0] } ])");
  // A step of 0.02 s gives a turn of 90 * 0.02 = 1.8 degrees, so the angle expected in frame 1 is
  // 31.8. Exactly 30 would mean that the set came after the spinner's turn, or that the spinner
  // had stopped.
  Result r = RunTarmac("run " + Sample("core_demo.json") + " --frames 2 --dt 0.02 --input " + script + " --dump " + dump +
                           " --dump-frames 0,1" + Common(),
                       dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto frames = ReadDump(dump);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(FindObject(frames[0], "Spinner")->at("position"), json::parse("[0, 1, 0]"));
  const json& moved = *FindObject(frames[1], "Spinner");
  EXPECT_EQ(moved["position"], json::parse("[4, -2, 7.5]"));
  // 30 degrees set, then one frame of 90 degrees a second.
  EXPECT_NEAR(moved["euler"][1].get<double>(), 30 + 90 * 0.02, 0.01);
}

TEST_F(RunCommandTest, HeadlessRunsPrintNothingOfTheirOwnWithoutADisplaySession) {
  // env -u drops these variables for the child process only; the test's own environment stays as
  // it was, so other tests are not affected.
  const std::string environment = "env -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u DISPLAY -u WAYLAND_DISPLAY";
  // Three ways into a run: a plain scene file, a scene that must be drawn into a PNG, and a scene
  // named by its build index.
  const std::string runs[] = {
      "run " + Sample("core_demo.json") + " --frames 3",
      "run " + Sample("render_sample.json") + " --frames 2 --screenshot " + dir.Path("shot.png") + " --size 160x90",
      "run 2 --frames 3",
  };
  for (const std::string& run : runs) {
    // The checks in this loop are EXPECT, so one noisy run does not hide the result of the next,
    // and each message carries the command it belongs to.
    Result r = RunTarmac(run + Common(), dir, environment);
    EXPECT_EQ(r.status, 0) << run << ": " << r.err;
    EXPECT_EQ(r.err, "") << run;
  }
}

// Every command and subcommand answers --help on standard output, and does nothing else.
TEST_F(RunCommandTest, EveryCommandAnswersHelp) {
  struct Case {
    const char* args;
    const char* firstLine;  // what the answer starts with
  };
  // Help wins wherever it stands: "play 3 --frames 10 -h" must print usage instead of playing
  // scene 3. "road" alone answers with the usage of its subcommand export.
  const Case cases[] = {
      {"--help", "usage: tarmac [COMMAND]"},
      {"help", "usage: tarmac [COMMAND]"},
      {"help run", "usage: tarmac run SCENE"},
      {"play --help", "usage: tarmac play [SCENE]"},
      {"play 3 --frames 10 -h", "usage: tarmac play [SCENE]"},
      {"run --help", "usage: tarmac run SCENE"},
      {"run 2 --help", "usage: tarmac run SCENE"},
      {"demo --help", "usage: tarmac demo"},
      {"cars --help", "usage: tarmac cars"},
      {"road --help", "usage: tarmac road export"},
      {"road export --help", "usage: tarmac road export"},
  };
  for (const Case& c : cases) {
    const std::string out = dir.Path("out.txt");
    // The command goes through the shell with standard output and standard error sent to separate
    // files, since the answer must be on the first and the second must stay empty.
    const std::string cmd = std::string(TARMAC_BINARY) + " " + c.args + " >" + out + " 2>" + dir.Path("err.txt");
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code. WEXITSTATUS has a meaning only after
    // WIFEXITED, which is false when a signal ended the process.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << c.args;
    std::ifstream in(out);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The same idiom is used for warnings and file names further down.
    EXPECT_EQ(text.rfind(c.firstLine, 0), 0u) << c.args << ": " << text;
    std::ifstream err(dir.Path("err.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}), "") << c.args;
  }
  // Asking help about a name that is no command counts as a usage error and gives status 2, the
  // same status as bad options to run.
  Result unknown = RunTarmac("help fly", dir);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown command 'fly'"), std::string::npos) << unknown.err;
}

TEST_F(RunCommandTest, ProgressSurvivesBetweenRuns) {
  std::string script = dir.Write("s.json", R"([ { "frame": 0, "setPref": { "Total_Coin": 1000, "Level_index_number": 4 } } ])");
  ASSERT_EQ(RunTarmac("run 0 --input " + script + Common(), dir).status, 0);
  std::string dump = dir.Path("d.jsonl");
  // This run gets no script, so the numbers below can come only from the store that the first run
  // left behind.
  ASSERT_EQ(RunTarmac("run 0 --dump " + dump + Common(), dir).status, 0);
  auto frames = ReadDump(dump);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]["prefs"]["Total_Coin"], 1000);
  EXPECT_EQ(frames[0]["prefs"]["Level_index_number"], 4);
}

TEST_F(RunCommandTest, ScreenshotOfTheRenderSampleIsAPngOfTheSizeAsked) {
  std::string png = dir.Path("shot.png");
  Result r = RunTarmac("run " + Sample("render_sample.json") + " --frames 2 --screenshot " + png + " --size 320x180" + Common(), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(png, std::ios::binary);
  // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
  // name, then width at offset 16 and height at offset 20.
  std::string head(24, '\0');
  in.read(head.data(), 24);
  // The stream turns false both when the file could not be opened and when it held fewer than 24
  // bytes, so the fixed offsets below are read only from a full header.
  ASSERT_TRUE(in) << "no PNG written";
  // Byte 0 of the signature is not a letter; the three letters follow it.
  EXPECT_EQ(head.substr(1, 3), "PNG");
  // PNG stores its numbers with the highest byte first: 320 arrives as 0, 0, 1, 64. The casts
  // matter where char is signed: the low byte of 180 is 0xB4, which would otherwise become -76 and
  // spoil the sum of bits.
  auto be32 = [&](int at) {
    return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16) |
           (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
  };
  EXPECT_EQ(be32(16), 320);
  EXPECT_EQ(be32(20), 180);
}

TEST_F(RunCommandTest, ACorruptProgressStoreIsMovedAsideAndTheRunGoesOn) {
  // A block of one repeated letter has no SQLite header, so the file exists but cannot be read as
  // a database.
  std::string store = dir.Write("data/progress.db", std::string(4096, '\x5a'));
  std::string script = dir.Write("s.json", R"([ { "frame": 0, "setPref": { "Total_Coin": 50 } } ])");
  std::string dump = dir.Path("d.jsonl");
  Result r = RunTarmac("run 0 --input " + script + " --dump " + dump + Common(), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  // Counting line breaks counts messages: the user is told once, and the next check wants the
  // store's path in that line.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find(store), std::string::npos) << r.err;
  auto frames = ReadDump(dump);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]["prefs"]["Total_Coin"], 50);
  int movedAside = 0;
  // The end of the new name is left open, so only its beginning is compared. A count of exactly 1
  // also rules out a second copy.
  for (auto& e : std::filesystem::directory_iterator(dir.Path("data")))
    if (e.path().filename().string().rfind("progress.db.corrupt-", 0) == 0) ++movedAside;
  EXPECT_EQ(movedAside, 1);
}

// A progress store that cannot be opened does not stop the game: it plays with its progress in
// memory, one warning line names the store, and nothing on disk changes.
struct UnopenableStore {
  // Also used as the last part of the test's name, where GoogleTest takes only letters, digits and
  // underscores.
  const char* name;
  // A plain function pointer, so the lambdas given below cannot capture anything; all they know is
  // the folder passed in.
  void (*make)(const std::string& dataDir);  // puts something in the way of dataDir/progress.db
  bool needsPermissions;                      // the case means nothing to a user who may write anywhere
};
// GoogleTest finds this through the namespace of the type and uses it in failure messages; without
// it a struct is printed as raw bytes.
void PrintTo(const UnopenableStore& c, std::ostream* os) { *os << c.name; }

// Lists names, not contents. Sorting is needed because directory order is unspecified, and two
// listings are compared as a whole. symlink_status does not follow links, so a link replaced by a
// real file of the same name loses its " link" mark and counts as a change.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::recursive_directory_iterator(dir))
    names.push_back(e.path().string() + (std::filesystem::is_symlink(e.symlink_status()) ? " link" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

class UnopenableStoreTest : public RunCommandTest, public ::testing::WithParamInterface<UnopenableStore> {};

TEST_P(UnopenableStoreTest, TheGamePlaysOnWithProgressInMemory) {
  const UnopenableStore& c = GetParam();
  if (c.needsPermissions && geteuid() == 0) GTEST_SKIP() << "permissions do not bind this user";
  const std::string data = dir.Path("data");
  std::filesystem::create_directories(data);
  c.make(data);
  // Taken after the obstacle is in place, so the obstacle itself must still be there at the end.
  // The script and the dump go into dir, outside this folder, and do not disturb the comparison.
  const std::vector<std::string> before = Listing(data);
  std::string script = dir.Write("s.json", R"([ { "frame": 0, "setPref": { "Total_Coin": 50 } } ])");
  std::string dump = dir.Path("d.jsonl");
  Result r = RunTarmac("run 0 --input " + script + " --dump " + dump + Common(), dir);
  // Must come before the first ASSERT, which leaves the test when it fails: without write
  // permission for the owner, entries in the folder could not be removed afterwards.
  std::filesystem::permissions(data, std::filesystem::perms::owner_all);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.rfind("tarmac: warning: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(data + "/progress.db"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("progress will not be kept"), std::string::npos) << r.err;
  auto frames = ReadDump(dump);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]["prefs"]["Total_Coin"], 50) << "kept in memory while the game runs";
  // Catches traces the run might leave, such as a gone.db created through the dangling link or a
  // store renamed out of the way.
  EXPECT_EQ(Listing(data), before);
}

// Each obstacle stops the open in another way. A FIFO is the one that could hang rather than fail,
// since a plain open for reading waits until a writer appears.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UnopenableStoreTest,
    ::testing::Values(
        UnopenableStore{"Directory", [](const std::string& d) { std::filesystem::create_directory(d + "/progress.db"); }, false},
        UnopenableStore{"LinkToNothing",
                        [](const std::string& d) { std::filesystem::create_symlink(d + "/gone.db", d + "/progress.db"); }, false},
        UnopenableStore{"Fifo", [](const std::string& d) { mkfifo((d + "/progress.db").c_str(), 0600); }, false},
        UnopenableStore{"FolderWithoutWritePermission",
                        [](const std::string& d) {
                          // Read and execute are kept so that Listing can still walk the folder;
                          // only the creation of progress.db is blocked.
                          std::filesystem::permissions(d, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
                        },
                        true}),
    [](const auto& info) { return std::string(info.param.name); });

// A store whose key index disagrees with its table, which quick_check does not look at, is
// repaired with one line: the dump lists the progress it held and the run ends normally.
TEST_F(RunCommandTest, AStoreWithABrokenKeyIndexIsRepairedAndTheDumpListsItsProgress) {
  const std::string store = dir.Path("data/progress.db");
  std::filesystem::create_directories(dir.Path("data"));
  {
    // The inner scope lets go of the store before its file is damaged from outside.
    auto prefs = Prefs::Open(store);
    prefs->SetInt("Total_Coin", 700);
    prefs->SetInt("Current_Car", 1);
    prefs->SetInt("PrchasedVehicle1", 1);
  }
  // Empty text means that the damage was done, so a failed preparation stops here instead of
  // looking like a failed repair.
  ASSERT_EQ(store_test::BreakKeyIndex(store, {"Aaa", "Bbb", "Ccc", "Ddd", "Eee", "Fff", "Ggg", "Hhh"}), "");
  std::string dump = dir.Path("d.jsonl");
  Result r = RunTarmac("run 0 --frames 2 --dump " + dump + Common(), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find(store), std::string::npos) << r.err;
  auto frames = ReadDump(dump);
  ASSERT_FALSE(frames.empty());
  json& prefs = frames.back()["prefs"];
  EXPECT_EQ(prefs["Total_Coin"], 700);
  EXPECT_EQ(prefs["Current_Car"], 1);
  EXPECT_EQ(prefs["PrchasedVehicle1"], 1);
  // NOT INDEXED makes SQLite scan the table itself, so the count does not lean on the index that
  // was broken. One row means the repair neither lost nor doubled the key.
  EXPECT_EQ(store_test::QueryNumber(store, "SELECT count(*) FROM prefs NOT INDEXED WHERE key = 'Total_Coin'"), 1);
}

// A store file that takes no write: the race still spawns the stored car, script writes go on in
// memory, one warning names the file, the run ends normally and the file keeps what it had.
struct StoreTakingNoWrite {
  const char* name;
  bool readOnlyFile;  // else another process holds the write lock all through the run
};
void PrintTo(const StoreTakingNoWrite& c, std::ostream* os) { *os << c.name; }

class StoreTakingNoWriteTest : public RunCommandTest, public ::testing::WithParamInterface<StoreTakingNoWrite> {};

TEST_P(StoreTakingNoWriteTest, TheRaceHasItsCarAndProgressGoesOnInMemory) {
  namespace fs = std::filesystem;
  const StoreTakingNoWrite& c = GetParam();
  const std::string store = dir.Path("data/progress.db");
  fs::create_directories(dir.Path("data"));
  {
    // Exactly two keys are stored; the row count at the end of the test relies on that.
    auto prefs = Prefs::Open(store);
    prefs->SetInt("Total_Coin", 700);
    prefs->SetInt("Current_Car", 1);
  }
  std::string environment;
  sqlite3* holder = nullptr;
  if (c.readOnlyFile) {
    fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root may write to a file marked read-only, which would make this case prove nothing, hence
    // the change of user for the child process.
    if (geteuid() == 0) {
      // Permissions do not bind root: the game runs as another user, in folders open to it.
      if (std::system("command -v setpriv >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv to run as another user";
      environment = "setpriv --reuid=65534 --regid=65534 --clear-groups";
      // The other user has to pass through these folders to reach the store and must be able to
      // create the dump in dir.
      fs::permissions(dir.Path(), fs::perms::all);
      fs::permissions(dir.Path("data"), fs::perms::all);
    }
  } else {
    sqlite3_open(store.c_str(), &holder);
    // BEGIN IMMEDIATE takes the write lock at once, before any write is made, while other
    // connections can still read. So the game can learn the stored car but cannot save.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(holder);
  }
  std::string script = dir.Write("s.json", R"([ { "frame": 1, "setPref": { "Total_Coin": 50 } } ])");
  // The script is written by the test's own user, and the game may be running as another one that
  // has to read it.
  fs::permissions(script, fs::perms::all);
  std::string dump = dir.Path("d.jsonl");
  Result r = RunTarmac("run 2 --frames 3 --input " + script + " --dump " + dump + Common(), dir, environment);
  // holder stays null in the read-only case. The lock is given back before the first ASSERT after
  // the run, so a failure there cannot leave the connection open.
  if (holder) {
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
  }
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.rfind("tarmac: warning: progress store " + store + " ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("progress will not be kept"), std::string::npos) << r.err;
  auto frames = ReadDump(dump);
  ASSERT_FALSE(frames.empty());
  const json& last = frames.back();
  EXPECT_EQ(last["prefs"]["Total_Coin"], 50);
  // Neither the stored keys nor the script set this one. The run wrote it itself, and it equals
  // the build index 2 on the command line.
  EXPECT_EQ(last["prefs"]["Current_Level_number"], 2);
  std::vector<std::string> cars;
  for (const json& o : last["objects"])
    if (o["tag"] == "Vehicle") cars.push_back(o["path"]);
  // The car is known by its tag, and its path must then contain "Car 1", matching the stored
  // Current_Car of 1. This shows that the store was read although it takes no write.
  ASSERT_EQ(cars.size(), 1u) << "the race has no car";
  EXPECT_NE(cars[0].find("Car 1"), std::string::npos) << cars[0] << " is not the stored current car";
  // Read from the file once the game has ended: still 700, not the 50 that the game held in
  // memory. Two rows mean that the level number did not reach the file either.
  EXPECT_EQ(store_test::QueryNumber(store, "SELECT int_value FROM prefs WHERE key = 'Total_Coin'"), 700);
  EXPECT_EQ(store_test::QueryNumber(store, "SELECT count(*) FROM prefs"), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreTakingNoWriteTest,
                         ::testing::Values(StoreTakingNoWrite{"ReadOnlyFile", true},
                                           StoreTakingNoWrite{"LockedByAnotherProcess", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// One command line that must be refused. Scene, args and script are joined in that order, and the
// files always have the same names, so expected can name scene.json or script.json.
struct Refusal {
  const char* what;
  std::string args;       // after "run"
  std::string script;     // written to script.json and passed when not empty
  std::string scene;      // written to scene.json and used as SCENE when not empty
  const char* expected;   // text the one line must contain
};

TEST_F(RunCommandTest, BadOptionsScenesAndScriptsExitWithStatusTwoAndOneClearLine) {
  const std::string demo = Sample("core_demo.json");
  std::string deepChildren = R"({ "objects": [ )";
  for (int i = 0; i < 20000; ++i) deepChildren += R"({ "name": "N", "children": [ )";
  deepChildren += R"({ "name": "Leaf" })";
  for (int i = 0; i < 20000; ++i) deepChildren += " ] }";
  deepChildren += " ] }";
  const std::string deepLayer = R"({ "objects": [ { "name": "A", "layer": )" + std::string(100000, '[') +
                                std::string(100000, ']') + " } ] }";
  // Nothing ever writes to this pipe, so a reader that simply opened it would wait for ever. The
  // refusal has to come from looking at the kind of file.
  const std::string fifo = dir.Path("pipe.json");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The numeric cases sit just past different limits. 1e400 does not fit a double, so reading the
  // scene fails, at column 47 where the number begins. 1e39 fits a double but not a float, so it
  // is refused only at the field. 4294967296 is 2 to the power 32, too large for a 32-bit integer.
  const Refusal cases[] = {
      // Files no reader should take in: nested too deep, endless, waiting for a writer, keys
      // that would break the line.
      {"children nested 20000 deep", "", "", deepChildren, "scene.json: line 1, column "},
      {"a layer nested 100000 deep", "", "", deepLayer, "lists and objects are nested more than 64 deep"},
      {"an endless scene", "/dev/zero", "", "", "/dev/zero: cannot be read: it is a character device"},
      {"a scene that is a FIFO", fifo, "", "", "pipe.json: cannot be read: it is a FIFO"},
      {"an endless input script", demo + " --input /dev/zero", "", "", "/dev/zero: cannot be read: it is a character device"},
      {"a line break in a scene key", "", "", "{ \"objects\": [ { \"name\": \"A\", \"bad\\nkey\": 1 } ] }",
       "object 'A': field 'bad\\nkey': unknown object key"},
      {"a line break in a script key", demo, "[ { \"frame\": 0, \"bad\\nkey\": 1 } ]", "", "unknown action 'bad\\nkey'"},
      {"a long key", demo, "[ { \"frame\": 0, \"" + std::string(100000, 'k') + "\": 1 } ]", "",
       "unknown action 'kkkkkkkkkk"},
      {"no scene", "", "", "", "needs a scene"},
      {"bad number", demo + " --frames ten", "", "", "option --frames: 'ten' is not a number"},
      {"unknown option", demo + " --fast", "", "", "unknown option --fast"},
      {"index outside the build list", "99", "", "", "build index 99 is outside the build list"},
      {"bad size", demo + " --size 12", "", "", "option --size"},
      {"misspelt field", "", "", R"({ "objects": [ { "name": "Canvas", "children": [ { "name": "Spin",
          "components": [ { "type": "DemoSpinner", "degreesPerSecnd": 3 } ] } ] } ] })",
       "scene.json: object 'Canvas/Spin': field 'DemoSpinner.degreesPerSecnd': unknown field of DemoSpinner"},
      {"missing object", demo, R"([ { "frame": 0, "click": "Canvas/Nothing" } ])", "", "no object at path 'Canvas/Nothing'"},
      {"missing component", demo, R"([ { "frame": 0, "call": "Spinner/Wheel.Turn" } ])", "", "object 'Spinner' has no component Wheel"},
      {"missing handler", demo, R"([ { "frame": 0, "call": "Spinner/DemoSpinner.Slower" } ])", "", "DemoSpinner has no handler Slower"},
      {"missing field", demo, R"([ { "frame": 0, "set": "Spinner/DemoSpinner.spin", "value": 1 } ])", "", "DemoSpinner has no field named spin"},
      {"unknown action", demo, R"([ { "frame": 0, "clik": "Spinner" } ])", "", "unknown action 'clik'"},
      {"transform field it has not", demo, R"([ { "frame": 0, "set": "Spinner/Transform.scale", "value": [1, 1, 1] } ])", "",
       "script.json: action 0 (frame 0): Transform has no field named scale (position, euler)"},
      {"transform position not three numbers", demo, R"([ { "frame": 0, "set": "Spinner/Transform.position", "value": [1, 2] } ])",
       "", "script.json: action 0 (frame 0): Transform.position must be [x, y, z]"},
      {"missing mesh file", "", "", R"({ "objects": [ { "name": "Rock",
          "components": [ { "type": "MeshFilter", "mesh": "@meshes/nothing.obj" } ] } ] })",
       "scene.json: object 'Rock': field 'MeshFilter.mesh': "},
      {"missing static", demo, R"([ { "frame": 0, "set": "Nobody.flag", "value": 1 } ])", "", "no type named Nobody"},
      // Wrong types and numbers out of range, in our words with the file and the place.
      {"number overflow in a scene", "", "", R"({ "objects": [ { "name": "A", "position": [0, 1e400, 0] } ] })",
       "scene.json: line 1, column 47: the number 1e400 is too large to be read"},
      {"touch phase not a name", demo, R"([ { "frame": 0, "touches": [ { "phase": 3 } ] } ])", "",
       "script.json: action 0 (frame 0): touch 0: \"phase\" must be the name of a phase, not 3"},
      {"touch not an object", demo, R"([ { "frame": 0, "touches": [ 3 ] } ])", "",
       "script.json: action 0 (frame 0): touch 0: a touch is an object"},
      {"trigger body not an object", demo, R"([ { "frame": 0, "trigger": "Spinner" } ])", "",
       "script.json: action 0 (frame 0): trigger takes an object with \"event\", \"object\" and \"other\""},
      {"trigger object not a path", demo, R"([ { "frame": 0, "trigger": { "event": "enter", "object": 1, "other": "Spinner" } } ])", "",
       "script.json: action 0 (frame 0): trigger needs \"object\" as a string"},
      {"pointer event not a name", demo, R"([ { "frame": 0, "pointer": { "event": 1, "target": "Spinner" } } ])", "",
       "script.json: action 0 (frame 0): pointer \"event\" must be down, drag or end, not 1"},
      {"stored number beyond 32 bits", demo, R"([ { "frame": 0, "setPref": { "Coins": 4294967296 } } ])", "",
       "field 'setPref.Coins': 4294967296 is outside the integer range"},
      {"set number beyond a float", demo, R"([ { "frame": 0, "set": "Spinner/DemoSpinner.degreesPerSecond", "value": 1e39 } ])", "",
       "field 'degreesPerSecond': 1e+39 is outside the range of a number here"},
  };
  for (const auto& c : cases) {
    std::string args = "run ";
    if (!c.scene.empty()) args += dir.Write("scene.json", c.scene) + " ";
    args += c.args;
    // An empty script adds no --input at all, so cases about scenes and options cannot fail
    // because of a script.
    if (!c.script.empty()) args += " --input " + dir.Write("script.json", c.script);
    Result r = RunTarmac(args + Common(), dir);
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.what << ": " << r.err;
    // This is what the keys with a line break are for: printed raw they would split the message,
    // so they have to appear escaped.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
    // nlohmann begins its exception texts with this word, so finding it would mean that a library
    // message was passed on unchanged.
    EXPECT_EQ(r.err.find("json.exception"), std::string::npos) << c.what << ": " << r.err;
    // The limit forces long input to be cut: the script key of 100000 letters must not be echoed
    // in full. The failure message is cut to 400 characters for the same reason.
    EXPECT_LT(r.err.size(), 400u) << c.what << ": " << r.err.substr(0, 400);
  }
}

}  // namespace
}  // namespace tarmac
