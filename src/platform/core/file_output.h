#pragma once
// Writing a file so that it is either complete under its name or not there at all: the bytes go
// to a hidden file beside it, every write and the close are checked, the data is flushed to the
// device, and only then is the file renamed onto its name. A failure leaves whatever was under
// the name before untouched and removes the partial file. A name that is not a regular file (a
// device such as /dev/stdout, a FIFO) is written in place, every byte still checked.
#include <string>
#include <string_view>

namespace tarmac {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the partial file when Commit was not reached or failed.
  ~OutputFile();

  // False, with `error` naming the path and the reason, when the file cannot be created.
  [[nodiscard]] bool Open(const std::string& path, std::string* error);
  // Appends bytes; false with `error` on the first write that fails (a full disk, a file size
  // limit), after which every later call fails too.
  [[nodiscard]] bool Write(std::string_view bytes, std::string* error);
  // Flushes, closes and renames the file onto its name.
  [[nodiscard]] bool Commit(std::string* error);

  const std::string& path() const { return path_; }

 private:
  bool Fail(const std::string& what, int errnoValue, std::string* error);
  void Discard();

  std::string path_;
  std::string partialPath_;  // empty when writing in place
  int fd_ = -1;
  bool failed_ = false;
};

// The whole file in one call, through OutputFile.
[[nodiscard]] bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace tarmac
