// `tarmac road export` end to end: the real executable writes the sample road's mesh, the glTF
// library and the mesh loader read it back, and bad command lines are refused with one line.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <filesystem>

#include "platform/render/mesh_file.h"
#include "platform/scene/scene_manager.h"
#include "spline/spline_former.h"
#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using testing::RunTarmac;

// This one path goes both to the in-process loader and to the command line, so the expected mesh
// and the exported one come from the same scene.
std::string Sample() { return std::string(TARMAC_SOURCE_DIR) + "/content/samples/road_sample.json"; }

// The sample's road as the game builds it.
std::shared_ptr<Mesh> SampleRoad(Engine& engine) {
  // Loading alone must leave the result mesh built: no frame is stepped before it is read.
  SceneManager::Of(engine).LoadSceneFileNow(Sample());
  auto* spline = engine.Find("Road")->GetComponent<SplineFormer>();
  return spline->FirstGroup().ResultMesh;
}

// Googletest builds a new fixture for each test, so files written by one test cannot satisfy
// another's existence checks.
class RoadExport : public ::testing::Test {
 protected:
  testing::TempDir dir;
};

TEST_F(RoadExport, GltfReadsBackWithTheVertexCountWritten) {
  Engine engine;
  const std::shared_ptr<Mesh> road = SampleRoad(engine);
  // Guards the comparisons below, which an empty road and an empty export would also pass.
  ASSERT_GT(road->vertexCount(), 1000);

  // Without --group the command exports whichever groups can be built. Nothing here creates the
  // out folder, so the command has to.
  testing::RunResult r =
      RunTarmac("road export " + Sample() + " --object Road --format gltf --out " + dir.Path("out"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = dir.Path("out/Road Lg#0 result.gltf");
  ASSERT_TRUE(std::filesystem::exists(file));

  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  std::string error, warning;
  ASSERT_TRUE(loader.LoadASCIIFromFile(&model, &error, &warning, file)) << error;
  ASSERT_EQ(model.meshes.size(), 1u);
  // Lookups go through at(), so a missing primitive or attribute throws and fails the test instead
  // of reading out of range.
  const tinygltf::Primitive& primitive = model.meshes[0].primitives.at(0);
  const tinygltf::Accessor& positions =
      model.accessors.at(static_cast<std::size_t>(primitive.attributes.at("POSITION")));
  EXPECT_EQ(positions.count, static_cast<std::size_t>(road->vertexCount()));
  EXPECT_EQ(model.accessors.at(static_cast<std::size_t>(primitive.attributes.at("NORMAL"))).count, positions.count);
  // tinygltf marks a primitive without indices as -1, which the cast turns into a huge index that
  // at() rejects.
  const tinygltf::Accessor& indices = model.accessors.at(static_cast<std::size_t>(primitive.indices));
  // Both sides count single indices, three to a triangle, so neither is divided.
  EXPECT_EQ(indices.count, road->triangles().size());
  // The sample road has 40 * 70 = 2800 vertices, few enough for 16-bit indices.
  EXPECT_EQ(indices.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
  // The bounds: x mirrored into the file's right-handed frame.
  EXPECT_NEAR(positions.maxValues.at(0), -road->bounds().min().x, 1e-4);
  // Mirroring swaps the ends of x: a span of -3 to 5 becomes -5 to 3, so the largest x in the file
  // is minus the road's smallest. y keeps its sign, and maximum meets maximum.
  EXPECT_NEAR(positions.maxValues.at(1), road->bounds().max().y, 1e-4);
}

TEST_F(RoadExport, ObjReadsBackAsTheSameMesh) {
  Engine engine;
  const std::shared_ptr<Mesh> road = SampleRoad(engine);
  // No --format is given, so this also pins obj as the default.
  testing::RunResult r = RunTarmac("road export " + Sample() + " --object Road --group 0 --out " + dir.Path(), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string error;
  auto back = LoadMeshFile(dir.Path("Road Lg#0 result.obj"), &error);
  ASSERT_TRUE(back) << error;
  // Equality is exact, so the text must carry enough digits to restore each float, and writing
  // then loading must keep vertex order, winding and handedness.
  EXPECT_EQ(back->vertices(), road->vertices());
  EXPECT_EQ(back->triangles(), road->triangles());
  EXPECT_EQ(back->uv(), road->uv());
}

TEST_F(RoadExport, NamesCannotLeaveTheirFolder) {
  // The object's name climbs out with a backslash and holds characters no file name may.
  const std::string scene = dir.Write("odd.json", R"({"objects": [{"name": "..\\up*and:out",
    "components": [{"type": "SplineFormer", "LoftingGroups": [{"MeshFilter": "..\\up*and:out", "SegmentMesh": "@cube",
      "ProcessOriginTangents": false}]}, {"type": "MeshFilter"}]}]})");
  // The doubled backslash is one character here, as it is in the JSON, so the argument equals the
  // object's name.
  testing::RunResult r = RunTarmac("road export " + scene + " --object '..\\up*and:out' --out " + dir.Path("out"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  // The backslash, asterisk and colon each become an underscore, while dots, spaces and # stay.
  EXPECT_TRUE(std::filesystem::exists(dir.Path("out/.._up_and_out Lg#0 result.obj")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("out")), {}), 1);
}

TEST_F(RoadExport, BadCommandLinesAreRefusedWithOneLine) {
  // A spline without a segment mesh has nothing to loft; the last two cases use it, with and
  // without a named group.
  const std::string noSegment = dir.Write("bare.json", R"({"objects": [{"name": "Road",
    "components": [{"type": "SplineFormer"}, {"type": "MeshFilter"}]}]})");
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"road", "road needs a subcommand"},
      {"road import " + Sample(), "unknown road subcommand 'import'"},
      {"road export --object Road", "road export needs a scene file"},
      {"road export " + Sample(), "road export needs --object NAME"},
      {"road export " + dir.Path("missing.json") + " --object Road", "missing.json"},
      {"road export " + Sample() + " --object Nowhere", "has no object named 'Nowhere'"},
      {"road export " + Sample() + " --object Ground", "object 'Ground' in " + Sample() + " has no SplineFormer"},
      {"road export " + Sample() + " --object Road --group 3", "group 3 is outside the 1 lofting groups of 'Road'"},
      {"road export " + Sample() + " --object Road --group x", "--group needs a group index of 0 or more, not 'x'"},
      {"road export " + Sample() + " --object Road --format stl", "--format is obj or gltf, not 'stl'"},
      {"road export " + Sample() + " --object Road --fast", "unknown option --fast"},
      {"road export " + noSegment + " --object Road --group 0", "group 0 of 'Road' cannot be built"},
      {"road export " + noSegment + " --object Road", "'Road' has no lofting group that can be built"},
  };
  for (const Case& c : cases) {
    // True when the arguments start with "road export". The other cases get no --out, which would
    // otherwise stand where "road" expects its subcommand.
    const bool exporting = c.args.rfind("road export", 0) == 0;
    testing::RunResult r = RunTarmac(c.args + (exporting ? " --out " + dir.Path("refused") : ""), dir);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    // Exactly one newline means the message is finished and no usage text follows.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // Checked after the loop because the export cases share this folder: none of the refusals may
  // leave the sample's mesh behind.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("refused/Road Lg#0 result.obj")));
}

}  // namespace
}  // namespace tarmac
