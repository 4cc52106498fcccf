#pragma once
// What a file parsed into, kept for the rest of the run so that loading the same file again
// (a level restarted, a template or mesh named by every level) skips the parse. A file is always
// read again and its bytes compared with those it was parsed from, so an edited file is parsed
// anew however little time passed and whatever its size; only the work after the read is saved.
// The newest `capacity` files are kept.
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace tarmac {

template <class Parsed>
class ParsedFileCache {
 public:
  explicit ParsedFileCache(std::size_t capacity) : capacity_(capacity) {}

  // The parse of `bytes`, the contents of `path`: the one kept when the same bytes were parsed
  // before, else `parse(bytes)` (kept unless it gave nothing; whatever it throws passes on).
  template <class Parse>
  std::shared_ptr<const Parsed> Get(const std::string& path, const std::string& bytes, Parse&& parse) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->path != path) continue;
        if (it->bytes == bytes) {
          entries_.splice(entries_.begin(), entries_, it);  // the newest first
          return entries_.front().parsed;
        }
        entries_.erase(it);
        break;
      }
    }
    std::shared_ptr<const Parsed> parsed = parse(bytes);
    if (!parsed) return parsed;
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_front({path, bytes, parsed});
    while (entries_.size() > capacity_) entries_.pop_back();
    return parsed;
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
  }

 private:
  struct Entry {
    std::string path, bytes;
    std::shared_ptr<const Parsed> parsed;
  };
  std::size_t capacity_;
  std::mutex mutex_;
  std::list<Entry> entries_;
};

}  // namespace tarmac
