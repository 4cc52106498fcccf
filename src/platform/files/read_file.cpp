#include "platform/files/read_file.h"

#include "platform/core/error_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarmac {

namespace {

constexpr std::size_t kMaxShownPath = 400;

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Names of asset files come from scene files: a path is shown escaped and, when absurdly long,
// by its start only.
[[noreturn]] void Refuse(const std::string& path, const std::string& what) {
  throw FileReadError(Quoted(path, kMaxShownPath) + ": " + what);
}

std::string TooLarge(std::uintmax_t limit) {
  return "is larger than " + SizeInWords(limit) + ", the most a file of this kind may hold";
}

}  // namespace

std::string SizeInWords(std::uintmax_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string ReadFileUpTo(const std::string& path, std::uintmax_t limit) {
  if (path.empty()) throw FileReadError("a file name is empty");
  // Not blocking, so that opening a FIFO returns at once and is refused below instead of waiting
  // for a writer.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) Refuse(path, std::string("cannot be read (") + std::strerror(errno) + ")");
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) Refuse(path, std::string("cannot be read (") + std::strerror(errno) + ")");
  if (!S_ISREG(info.st_mode)) Refuse(path, std::string("cannot be read: it is ") + KindOf(info.st_mode));
  if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > limit) Refuse(path, TooLarge(limit));

  // The size can change while the file is read: read one byte past the limit at most.
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      if (have > limit) Refuse(path, TooLarge(limit));
      bytes.resize(have + static_cast<std::size_t>(std::min<std::uintmax_t>(limit + 1 - have, 1u << 16)));
    }
    const ssize_t got = ::read(fd.get(), bytes.data() + have, bytes.size() - have);
    if (got < 0) {
      if (errno == EINTR) continue;
      Refuse(path, std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  if (have > limit) Refuse(path, TooLarge(limit));
  bytes.resize(have);
  return bytes;
}

}  // namespace tarmac
