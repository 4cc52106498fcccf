#include "platform/core/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tarmac {

namespace {

// The partial file sits in the same folder, so the rename stays on one file system and is atomic.
std::string PartialPathFor(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string name = "." + p.filename().string() + ".partial-" + std::to_string(::getpid());
  return (p.parent_path() / name).string();
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Fail(const std::string& what, int errnoValue, std::string* error) {
  std::string why = what;
  if (errnoValue) why += (why.empty() ? "" : ": ") + std::string(std::strerror(errnoValue));
  if (error) *error = "cannot write " + path_ + ": " + why;
  failed_ = true;
  Discard();
  return false;
}

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!partialPath_.empty()) ::unlink(partialPath_.c_str());
  partialPath_.clear();
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  Discard();
  path_ = path;
  failed_ = false;
  struct stat st {};
  const bool inPlace = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (inPlace && S_ISDIR(st.st_mode)) return Fail("it is a directory", 0, error);
  if (inPlace) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return Fail("cannot open it", errno, error);
    return true;
  }
  partialPath_ = PartialPathFor(path);
  fd_ = ::open(partialPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    const int e = errno;
    partialPath_.clear();  // nothing was made, so nothing is removed
    return Fail("cannot create it", e, error);
  }
  return true;
}

bool OutputFile::Write(std::string_view bytes, std::string* error) {
  if (failed_ || fd_ < 0) return Fail("the file is not open", 0, error);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail("", n < 0 ? errno : ENOSPC, error);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool OutputFile::Commit(std::string* error) {
  if (failed_ || fd_ < 0) return Fail("the file is not open", 0, error);
  // A regular file is flushed to the device before it takes the name, so a crash right after
  // cannot leave an empty file there; a device or FIFO has nothing to flush.
  if (!partialPath_.empty() && ::fsync(fd_) != 0) return Fail("flushing it failed", errno, error);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return Fail("closing it failed", errno, error);
  if (!partialPath_.empty()) {
    if (std::rename(partialPath_.c_str(), path_.c_str()) != 0) return Fail("renaming it into place failed", errno, error);
    partialPath_.clear();
  }
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
  OutputFile file;
  return file.Open(path, error) && file.Write(bytes, error) && file.Commit(error);
}

}  // namespace tarmac
