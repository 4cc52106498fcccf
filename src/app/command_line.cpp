#include "app/command_line.h"

#include <cstdio>
#include <string>

#include "app/demo.h"

namespace tarmac::app {

int Main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "play";
  if (command == "demo") return RunDemo(180);
  std::fprintf(stderr, "tarmac: unknown command '%s' (try: demo)\n", command.c_str());
  return 2;
}

}  // namespace tarmac::app
