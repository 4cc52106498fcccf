#pragma once
// The state dump of a headless run: one JSON object per dumped frame, written as one line.
#include <cstddef>
#include <string>

#include "platform/core/engine.h"

namespace tarmac::app {

class WorldDump {
 public:
  explicit WorldDump(Engine& engine) : engine_(engine) {}
  // The dump of the frame that has just run; `log` holds the lines written since the last dump.
  std::string Line(long frame, double time);

 private:
  Engine& engine_;
  std::size_t logSeen_ = 0;
};

}  // namespace tarmac::app
