// Files are written whole or not at all: a write that fails (a full device, a file size limit)
// leaves what stood under the name before, and no partial file beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/file_output.h"
#include "support/temp_dir.h"

namespace tarmac {
namespace {

namespace fs = std::filesystem;

// Makes writes succeed, fail or stop halfway in a temporary folder, then looks at what is left on
// disk. Slurp gives a file's content and FilesIn the names in its folder, so a leftover partial
// file shows as an extra name. FileSizeLimit provokes a failure partway through by lowering a
// limit of the whole process, and must go out of scope before other code writes again.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Directory order is unspecified, so comparing the result with a list is only reliable for at most
// one name, as in these tests.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

// Writes past `limit` bytes fail with EFBIG for as long as it lives, as on a disk that is full.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // The signal is ignored before the limit drops, since SIGXFSZ by default ends the process
    // instead of letting the write fail with EFBIG.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r = saved_;
    // Only the soft limit changes. An unprivileged process could not raise a lowered hard limit
    // again.
    r.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() {
    // The limit goes back first, so the old signal handling never meets the low limit.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(OutputFileTest, AWholeFileTakesItsNameOnlyWhenComplete) {
  testing::TempDir dir;
  const std::string path = dir.Write("out.txt", "what was there");
  std::string error;
  ASSERT_TRUE(WriteWholeFile(path, "new text", &error)) << error;
  EXPECT_EQ(Slurp(path), "new text");
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"out.txt"});
}

TEST(OutputFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoPartOfTheNewOne) {
  testing::TempDir dir;
  const std::string path = dir.Write("out.txt", "what was there");
  std::string error;
  {
    FileSizeLimit limit(1000);
    EXPECT_FALSE(WriteWholeFile(path, std::string(5000, 'x'), &error));
  }
  EXPECT_EQ(error, "cannot write " + path + ": File too large");
  EXPECT_EQ(Slurp(path), "what was there");
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"out.txt"});
}

TEST(OutputFileTest, AFileLeftUncommittedIsRemoved) {
  testing::TempDir dir;
  std::string error;
  {
    OutputFile file;
    ASSERT_TRUE(file.Open(dir.Path("out.txt"), &error)) << error;
    ASSERT_TRUE(file.Write("half", &error)) << error;
  }
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

TEST(OutputFileTest, NamesThatCannotTakeAFileAreRefusedWithTheReason) {
  testing::TempDir dir;
  struct Case {
    std::string path;
    std::string error;
  };
  // /dev/full opens normally and fails on writing, while the other two paths fail before any byte
  // can be written.
  const Case cases[] = {
      {"/dev/full", "cannot write /dev/full: No space left on device"},
      {dir.Path(), "cannot write " + dir.Path() + ": it is a directory"},
      {dir.Path("no/such/folder/out.txt"),
       "cannot write " + dir.Path("no/such/folder/out.txt") + ": cannot create it: No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteWholeFile(c.path, "some bytes", &error)) << c.path;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

}  // namespace
}  // namespace tarmac
