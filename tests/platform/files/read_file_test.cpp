// Outside files are read only when they are regular files of a bounded size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/files/read_file.h"
#include "support/temp_dir.h"

namespace tarmac {
namespace {

std::string RefusalOf(const std::string& path, std::uintmax_t limit) {
  try {
    ReadFileUpTo(path, limit);
  } catch (const FileReadError& e) {
    return e.what();
  }
  return "";
}

struct Unreadable {
  const char* what;
  std::string path;
  const char* reason;  // what follows "cannot be read"
};

// Endless devices, FIFOs that would wait for a writer, folders and missing files are refused at
// once, by name, without reading.
TEST(ReadFile, RefusesAnythingButARegularFile) {
  testing::TempDir dir;
  const std::string fifo = dir.Path("pipe.json");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = dir.Path("zero.obj");
  std::filesystem::create_symlink("/dev/zero", link);
  const Unreadable cases[] = {
      {"an endless device", "/dev/zero", ": it is a character device"},
      {"a link to one", link, ": it is a character device"},
      {"a FIFO", fifo, ": it is a FIFO"},
      {"a folder", dir.Path(), ": it is a directory"},
      {"a missing file", dir.Path("none.json"), " (No such file or directory)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RefusalOf(c.path, kMaxJsonFileBytes), c.path + ": cannot be read" + c.reason) << c.what;
  }
}

// A name from a scene file can be anything: the line shows a name too long for any file only in
// part, and control characters in it escaped.
TEST(ReadFile, NamesAreShownShortAndEscaped) {
  const std::string longName = "/tmp/" + std::string(5000, 'a');
  const std::string refusal = RefusalOf(longName, kMaxJsonFileBytes);
  EXPECT_EQ(refusal.rfind("/tmp/aaaa", 0), 0u) << refusal.substr(0, 100);
  EXPECT_NE(refusal.find("...: cannot be read (File name too long)"), std::string::npos) << refusal.substr(0, 100);
  EXPECT_LT(refusal.size(), 500u);
  EXPECT_EQ(RefusalOf("no\nsuch.obj", kMaxJsonFileBytes), "no\\nsuch.obj: cannot be read (No such file or directory)");
}

// The limit is the most a file may hold: at it the file is read whole, one byte more is refused.
TEST(ReadFile, ReadsUpToTheLimitAndNoFurther) {
  testing::TempDir dir;
  EXPECT_EQ(ReadFileUpTo(dir.Write("ten.txt", "0123456789"), 10), "0123456789");
  EXPECT_EQ(ReadFileUpTo(dir.Write("empty.txt", ""), 10), "");
  const std::string big = dir.Write("eleven.txt", "0123456789A");
  EXPECT_EQ(RefusalOf(big, 10), big + ": is larger than 10 bytes, the most a file of this kind may hold");
  const std::string mb = dir.Write("mb.txt", std::string((1u << 20) + 1, 'x'));
  EXPECT_EQ(RefusalOf(mb, 1u << 20), mb + ": is larger than 1 MB, the most a file of this kind may hold");
}

}  // namespace
}  // namespace tarmac
