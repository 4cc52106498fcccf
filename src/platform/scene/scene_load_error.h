#pragma once
#include <stdexcept>

namespace tarmac {

// A scene or template file that cannot be loaded; the message names the file, the object path
// and the field.
class SceneLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tarmac
