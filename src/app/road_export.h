#pragma once
// `tarmac road export SCENE --object NAME [--group N] [--format obj|gltf] [--out DIR]`: loads
// a scene, rebuilds the named spline's lofting groups and writes each group's result mesh into
// the export folder, named as the spline's export options name it.
#include <string>
#include <vector>

namespace tarmac::app {

// `args` follow the word "road". Exit status 0 when every file was written; 2, after one line
// on standard error, for a bad command line, a scene that does not load, an object that is not
// there or has no spline, a group that does not exist or cannot be built, or a file that
// cannot be written. Each written file is named on standard output.
int RunRoadExport(const std::vector<std::string>& args);

}  // namespace tarmac::app
