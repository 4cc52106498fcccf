// Files parsed once per run: a file read again is compared by its bytes, so a rewrite is seen
// at once even when it keeps the size, and every load hands out an object of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/render/mesh_file.h"
#include "platform/render/picture.h"
#include "platform/render/texture_file.h"
#include "platform/scene/json_file.h"
#include "platform/scene/scene_builder.h"
#include "support/temp_dir.h"

namespace tarmac::testing {
namespace {

// A 1x1 PNG of one grey level, as the game's own writer makes it.
std::string OnePixelPng(std::uint8_t grey) {
  TempDir dir;
  Picture picture;
  picture.width = picture.height = 1;
  picture.pixels = {grey, grey, grey, 255};
  const std::string path = dir.Path("pixel.png");
  std::string error;
  if (!WritePng(picture, path, &error)) ADD_FAILURE() << error;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Kind {
  const char* name;
  const char* file;
  std::function<std::string(int)> text;  // the file's text for a value 1 to 9, all of one length
  // Loads the file, gives back the value it holds, and scribbles on what the load handed out.
  std::function<int(const std::string&)> loadAndEdit;
};

const Kind kKinds[] = {
    {"JSON", "scene.json",
     [](int v) { return "{\"objects\": [{\"name\": \"A\", \"position\": [" + std::to_string(v) + ", 0, 0]}]}"; },
     [](const std::string& path) {
       auto data = ReadJsonFileShared(path);
       return static_cast<int>((*data)["objects"][0]["position"][0].get<double>());
     }},
    {"OBJ", "quad.obj",
     [](int v) {
       return "v 0 0 0\nv " + std::to_string(v) + " 0 0\nv 0 1 0\nf 1 2 3\n";
     },
     [](const std::string& path) {
       std::string error;
       auto mesh = LoadMeshFile(path, &error);
       EXPECT_TRUE(mesh) << error;
       if (!mesh) return -1;
       const int v = static_cast<int>(-mesh->vertices()[1].x);  // x is mirrored on reading
       mesh->SetVertices({{50, 0, 0}, {60, 0, 0}, {70, 0, 0}});
       return v;
     }},
    {"PNG", "pixel.png", [](int v) { return OnePixelPng(static_cast<std::uint8_t>(v * 10)); },
     [](const std::string& path) {
       std::string error;
       auto texture = LoadTextureFile(path, &error);
       EXPECT_TRUE(texture) << error;
       if (!texture) return -1;
       const int v = texture->pixels[0] / 10;
       texture->pixels[0] = 250;
       return v;
     }},
};

TEST(ParsedFiles, ARewriteOfTheSameLengthIsSeenAtOnceAndEveryLoadIsItsOwn) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    TempDir dir;
    ASSERT_EQ(kind.text(1).size(), kind.text(2).size());
    const std::string path = dir.Write(kind.file, kind.text(1));
    EXPECT_EQ(kind.loadAndEdit(path), 1);
    EXPECT_EQ(kind.loadAndEdit(path), 1) << "the first load's edit reached the second";
    dir.Write(kind.file, kind.text(2));
    EXPECT_EQ(kind.loadAndEdit(path), 2);
    dir.Write(kind.file, kind.text(1));
    EXPECT_EQ(kind.loadAndEdit(path), 1);
  }
}

TEST(ParsedFiles, AFileThatBecameBrokenFailsAsItWouldHaveTheFirstTime) {
  TempDir dir;
  const std::string scene = dir.Write("scene.json", kKinds[0].text(1));
  ASSERT_NE(ReadJsonFileShared(scene), nullptr);
  dir.Write("scene.json", "{\"objects\": [");
  EXPECT_THROW(ReadJsonFileShared(scene), std::exception);
  const std::string mesh = dir.Write("quad.obj", kKinds[1].text(1));
  std::string error;
  ASSERT_NE(LoadMeshFile(mesh, &error), nullptr);
  dir.Write("quad.obj", "v 0 0 0\nf 1 2 9\n");
  EXPECT_EQ(LoadMeshFile(mesh, &error), nullptr);
  EXPECT_NE(error.find("quad.obj"), std::string::npos) << error;
}

}  // namespace
}  // namespace tarmac::testing
