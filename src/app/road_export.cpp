/*
 * Loads one scene, rebuilds the meshes that a spline lofts, and writes each chosen group to its
 * own OBJ or glTF file. Parse turns the arguments into options; Export finds the spline, steps the
 * engine once, rebuilds, selects the groups, then names and writes them one by one. Failures
 * travel as ExportError up to RunRoadExport, which prints one line and returns 2. Files already
 * written stay on disk when a later group fails.
 */
#include "app/road_export.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "lofting/mesh_export.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"
#include "spline/spline_former.h"
#include "platform/core/error_text.h"

namespace tarmac::app {

namespace {

const char* const kUsage = "usage: tarmac road export SCENE --object NAME [--group N] [--format obj|gltf] [--out DIR]";

// Ends the export with exit status 2 and its one line.
class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ExportOptions {
  std::string scene;
  std::string object;
  int group = -1;  // -1: every group that can be built
  MeshFileFormat format = MeshFileFormat::Obj;
  std::string out;  // empty: the spline's own export folder
};

ExportOptions Parse(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "export") {
    throw ExportError(
        std::string(args.empty() ? "road needs a subcommand" : "unknown road subcommand '" + args[0] + "'") + "; " +
        kUsage);
  }
  ExportOptions o;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves the loop's index on, so the value is not read again as an argument. It takes whatever
    // comes next, even a word that starts with two dashes. The reference points into args, which
    // outlives the parse.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw ExportError(a + " needs a value; " + kUsage);
      return args[++i];
    };
    if (a == "--object") {
      o.object = value();
    } else if (a == "--group") {
      const std::string& text = value();
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), o.group);
      // A negative index is refused here because -1 in the options stands for all groups; "2x"
      // fails because the parse stops before the end.
      if (ec != std::errc() || end != text.data() + text.size() || o.group < 0) {
        throw ExportError("--group needs a group index of 0 or more, not '" + text + "'");
      }
    } else if (a == "--format") {
      const std::string& text = value();
      if (!ParseMeshFileFormat(text, o.format)) throw ExportError("--format is obj or gltf, not '" + text + "'");
    } else if (a == "--out") {
      o.out = value();
    } else if (a.rfind("--", 0) == 0) {
      // Only a double dash marks an option; a word with a single dash falls through and is taken
      // as the scene.
      throw ExportError("unknown option " + a + "; " + kUsage);
    } else if (o.scene.empty()) {
      o.scene = a;
    } else {
      throw ExportError("one scene only: '" + o.scene + "' and '" + a + "'");
    }
  }
  if (o.scene.empty()) throw ExportError(std::string("road export needs a scene file; ") + kUsage);
  if (o.object.empty()) throw ExportError(std::string("road export needs --object NAME; ") + kUsage);
  return o;
}

// By path from the scene root first, then by name.
SplineFormer& FindSpline(Engine& engine, const ExportOptions& o) {
  GameObject* found = nullptr;
  // The walk goes on after a match but keeps the first, so of two objects with the same path the
  // earlier in AllObjects order wins. Destroyed objects do not count.
  for (GameObject* g : engine.AllObjects())
    if (!g->IsDestroyed() && g->Path() == o.object) found = found ? found : g;
  if (!found) found = engine.Find(o.object);
  if (!found) throw ExportError("scene " + o.scene + " has no object named '" + o.object + "'");
  auto* spline = found->GetComponent<SplineFormer>();
  if (!spline) throw ExportError("object '" + found->Path() + "' in " + o.scene + " has no SplineFormer");
  return *spline;
}

int Export(const ExportOptions& o) {
  Engine engine;
  try {
    SceneManager::Of(engine).LoadSceneFileNow(o.scene);
  } catch (const std::exception& e) {
    throw ExportError(e.what());
  }
  SplineFormer& spline = FindSpline(engine, o);
  const std::string where = "'" + spline.gameObject().Path() + "'";
  const int groups = static_cast<int>(spline.LoftingGroups.size());
  // The default of -1 passes this test. A spline without groups then ends at the check for an
  // empty choice further down.
  if (o.group >= groups) {
    throw ExportError("group " + std::to_string(o.group) + " is outside the " + std::to_string(groups) +
                      " lofting groups of " + where);
  }

  // One frame, so that what lays out nodes before the first frame has done so; then the rebuild.
  engine.Step(0);
  try {
    spline.InvalidateMesh();
    spline.TryToRebuildMesh();
  } catch (const std::exception& e) {
    throw ExportError("rebuilding " + where + " failed: " + e.what());
  }

  std::vector<int> chosen;
  for (int i = 0; i < groups; ++i) {
    // When all groups are wanted, those that cannot be built are left out without a word; a group
    // asked for by number is an error instead, since nothing else would be written.
    if (o.group >= 0 && i != o.group) continue;
    const auto& group = spline.LoftingGroups[static_cast<std::size_t>(i)];
    if (group && group->IsValid()) {
      chosen.push_back(i);
    } else if (o.group >= 0) {
      throw ExportError("group " + std::to_string(i) + " of " + where +
                        " cannot be built: it needs a SegmentMesh, a MeshFilter or MeshCollider, and an interval "
                        "that is not empty");
    }
  }
  if (chosen.empty()) throw ExportError(where + " has no lofting group that can be built");

  // A spline may come without export options; a default set is made in memory so that the folder
  // and naming below have one to read.
  if (!spline.ExportOptions) spline.ExportOptions = std::make_shared<SplineFormer::ExportOptionsContainer>();
  SplineFormer::ExportOptionsContainer& naming = *spline.ExportOptions;
  const std::filesystem::path folder(o.out.empty() ? naming.DefaultExportFolder : o.out);
  std::error_code ec;
  // A folder that already exists is no error, and missing parents are made too. The error code
  // form keeps a failure from throwing a filesystem exception, so it can be reported as an
  // ExportError.
  std::filesystem::create_directories(folder, ec);
  if (ec) throw ExportError("cannot make the export folder " + folder.string() + ": " + ec.message());

  std::set<std::string> written;
  for (int i : chosen) {
    SplineFormer::LoftingGroup& group = *spline.LoftingGroups[static_cast<std::size_t>(i)];
    // The fixed name pattern is not cleaned by the naming itself; a file name must be.
    const std::string name = SplineFormer::ExportOptionsContainer::CleanFileName(naming.GetName(spline, group));
    // Tested after cleaning, since an empty name would leave a file called by its extension alone.
    if (name.empty()) {
      throw ExportError("the export options of " + where + " give group " + std::to_string(i) +
                        " an empty name; switch on a name part or set CustomName");
    }
    const std::filesystem::path file = folder / (name + ExtensionOf(o.format));
    // Stops a second group from overwriting the first one's file in the same run; files left by an
    // earlier export are not checked for. If two groups are both named Road, the first is already
    // written when the second ends the export.
    if (!written.insert(file.string()).second) {
      throw ExportError("two groups of " + where + " would both be written to " + file.string());
    }
    // A group can pass IsValid and still yield no triangles, so the built mesh is checked as well.
    if (!group.ResultMesh || group.ResultMesh->triangles().empty()) {
      throw ExportError("group " + std::to_string(i) + " of " + where + " built an empty mesh; nothing to write");
    }
    std::string error;
    if (!WriteMeshFile(*group.ResultMesh, file.string(), o.format, &error)) throw ExportError(error);
    // The triangle list is flat, three indices to a triangle: 36 entries are reported as 12.
    std::printf("wrote %s (%d vertices, %zu triangles)\n", file.string().c_str(), group.ResultMesh->vertexCount(),
                group.ResultMesh->triangles().size() / 3);
  }
  return 0;
}

}  // namespace

// Only ExportError becomes a message and status 2. Export wraps what the scene load and the
// rebuild throw; an exception from elsewhere, such as the single engine step, passes on to the
// caller.
int RunRoadExport(const std::vector<std::string>& args) {
  try {
    return Export(Parse(args));
  } catch (const ExportError& e) {
    std::fprintf(stderr, "tarmac: %s\n", OneLine(e.what()).c_str());
    return 2;
  }
}

}  // namespace tarmac::app
