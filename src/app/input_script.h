#pragma once
// The input script of a headless run: a JSON list of actions, each applied inside its frame,
// before that frame's input is processed, where a device's event would arrive.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace tarmac::app {

// A script that is malformed or names something that does not exist; the run ends with exit 2.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InputScript {
 public:
  // Reads and checks the form of every action. Throws ScriptError naming the file and action.
  static InputScript Load(const std::string& file);
  InputScript();
  InputScript(InputScript&&) noexcept;
  InputScript& operator=(InputScript&&) noexcept;
  ~InputScript();

  // Applies the actions of `frame`; call it inside that frame's step. Throws ScriptError when one names an object, component,
  // field or handler that does not exist.
  void Apply(long frame, Engine& engine) const;
  bool Empty() const;

 private:
  struct Action;
  std::string file_;
  std::vector<Action> actions_;
};

}  // namespace tarmac::app
