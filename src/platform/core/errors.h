#pragma once
// The three errors every engine operation may end with. The engine catches them around each
// callback, logs them with the object and callback name, and goes on with the frame.
#include <stdexcept>
#include <string>

namespace tarmac {

class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* Kind() const noexcept = 0;
};

// An unset reference was used: empty, or naming an object that has been destroyed.
class MissingReferenceError : public EngineError {
 public:
  using EngineError::EngineError;
  const char* Kind() const noexcept override { return "MissingReferenceError"; }
};

// An index or build index outside the range of what it indexes.
class ArgumentOutOfRangeError : public EngineError {
 public:
  using EngineError::EngineError;
  const char* Kind() const noexcept override { return "ArgumentOutOfRangeError"; }
};

class InvalidArgumentError : public EngineError {
 public:
  using EngineError::EngineError;
  const char* Kind() const noexcept override { return "InvalidArgumentError"; }
};

// Throws ArgumentOutOfRangeError unless 0 <= index < size; `what` names the indexed list.
inline void CheckIndex(long long index, long long size, const char* what) {
  if (index < 0 || index >= size) {
    throw ArgumentOutOfRangeError(std::string(what) + " index " + std::to_string(index) +
                                  " is outside 0.." + std::to_string(size - 1));
  }
}

}  // namespace tarmac
