#pragma once
// The state dump of a headless run: one JSON object per dumped frame, written as one line.
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace tarmac::app {

class WorldDump {
 public:
  // Follows the engine's log from here on (the lines it holds already count as unseen): the log
  // keeps only its last lines, and a dump must list every line since the one before.
  explicit WorldDump(Engine& engine);
  ~WorldDump();
  WorldDump(const WorldDump&) = delete;
  WorldDump& operator=(const WorldDump&) = delete;

  // The dump of the frame that has just run; `log` holds the lines written since the last dump,
  // a line repeated up to now closed with its count so far.
  std::string Line(long frame, double time);

 private:
  Engine& engine_;
  std::vector<std::string> unseenLog_;
};

}  // namespace tarmac::app
