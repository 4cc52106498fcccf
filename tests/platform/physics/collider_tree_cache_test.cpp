// The mesh colliders' search trees kept on disk: a tree read back gives the very hits a built
// one gives, and a file that is not the tree of these triangles is never used.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/physics/physics_fixture.h"
#include "support/temp_dir.h"

namespace tarmac::testing {
namespace {

// Three consecutive indices make one triangle. The tests below take copies of a whole mesh and
// alter them, so a change made for one case does not leak into the next.
struct Triangles {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
};

// Rolling ground of 2 * 24 * 24 triangles, so rays meet many different triangles.
Triangles RollingGround() {
  // The grid has 25 * 25 vertices, 2.5 apart, and spans -30 to 30 on both axes with heights
  // between -2 and 2. Only sines and cosines of the grid position are used, so two calls in one
  // run give the same mesh.
  Triangles m;
  const int cells = 24;
  const float step = 2.5f;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x)
      m.vertices.push_back({x * step - 30, 2 * std::sin(x * 0.7f) * std::cos(z * 0.45f), z * step - 30});
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // Rows hold cells + 1 vertices, so i + cells + 1 is the same x one row further in z. For x =
      // 2, z = 1, i is 27 and the square becomes 27, 52, 28 and 28, 52, 53. Both triangles share
      // the edge 28-52 and wind the same way.
      const int i = z * (cells + 1) + x;
      m.indices.insert(m.indices.end(), {i, i + cells + 1, i + 1, i + 1, i + cells + 1, i + cells + 2});
    }
  return m;
}

struct Hit {
  bool found = false;
  Vector3 point, normal;
  float distance = 0;
};

// What a table of rays meets: straight down over the ground, and slanted ones grazing it.
std::vector<Hit> CastRays(Physics& physics) {
  // A miss is recorded as well, so entry i stands for the same ray in every table and two tables
  // can be compared index by index.
  std::vector<Hit> hits;
  auto cast = [&](Vector3 origin, Vector3 direction) {
    RaycastHit h;
    Hit out;
    out.found = physics.Raycast(origin, direction, h, 200);
    if (out.found) out.point = h.point, out.normal = h.normal, out.distance = h.distance;
    hits.push_back(out);
  };
  // The grid of rays starts at -31, one unit outside the ground's edge at -30, so the outermost
  // rays miss and the comparison covers misses too.
  for (float z = -31; z <= 31; z += 1.3f)
    for (float x = -31; x <= 31; x += 1.7f) cast({x, 10, z}, Vector3::down());
  // These start 10 units before the ground at height 3 and drop 0.08 per unit of x, so they arrive
  // at its edge at 2.2, just above the highest possible crest, and sink through the hills from
  // there.
  for (int k = 0; k < 40; ++k) cast({-40, 3, -25 + k * 1.25f}, {1, -0.08f, 0.01f * k});
  return hits;
}

// An ASSERT here leaves only this helper; the calling test carries on with its next statement.
void ExpectSameHits(const std::vector<Hit>& a, const std::vector<Hit>& b) {
  ASSERT_EQ(a.size(), b.size());
  int found = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].found, b[i].found) << "ray " << i;
    if (!a[i].found) continue;
    ++found;
    // To the bit: the same tree gives the same triangle and the same arithmetic.
    EXPECT_EQ(std::memcmp(&a[i].point, &b[i].point, sizeof(Vector3)), 0) << "ray " << i;
    EXPECT_EQ(std::memcmp(&a[i].normal, &b[i].normal, sizeof(Vector3)), 0) << "ray " << i;
    EXPECT_EQ(a[i].distance, b[i].distance) << "ray " << i;
  }
  EXPECT_GT(found, static_cast<int>(a.size()) / 2);  // the rays do meet the ground
}

// One world of its own per load, as a run of the game would be.
struct World {
  // The engine must be declared before the physics reference, whose initializer reads it.
  Engine engine;
  Physics& physics = Physics::Of(engine);
  std::vector<Hit> hits;

  World(const std::string& folder, const Triangles& m) {
    // The folder is set before the collider gets its mesh, so it is already in place whenever the
    // tree is looked up or built. The rays wait until one step has run.
    physics.colliderTreeFolder = folder;
    GameObject* g = engine.CreateGameObject("Ground");
    g->AddComponent<MeshCollider>()->SetMesh(m.vertices, m.indices);
    engine.Step(engine.time.fixedDeltaTime);
    hits = CastRays(physics);
  }
  // Counts lines, not occurrences: a line holding the part twice adds one.
  int LogLinesHolding(const std::string& part) const {
    int n = 0;
    for (auto& line : engine.log.Lines())
      if (line.text.find(part) != std::string::npos) ++n;
    return n;
  }
};

class ColliderTreeCacheTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Built from dir, so it must stay declared after it.
  std::string folder = dir.Path("cache/colliders");
  Triangles ground = RollingGround();

  std::vector<std::filesystem::path> TreeFiles() const {
    std::vector<std::filesystem::path> files;
    // The folder need not exist yet, and iterating a missing directory would throw; such a folder
    // counts as having no files.
    if (std::filesystem::is_directory(folder))
      for (auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
    return files;
  }
};

TEST_F(ColliderTreeCacheTest, ATreeReadBackMeetsRaysExactlyAsABuiltOne) {
  World uncached("", ground);
  World first(folder, ground);
  // The first world is still alive here, so its tree must reach the disk during loading and not at
  // shutdown.
  World second(folder, ground);
  EXPECT_EQ(uncached.physics.colliderTreesBuilt(), 1);
  EXPECT_EQ(first.physics.colliderTreesBuilt(), 1);
  EXPECT_EQ(first.physics.colliderTreesLoaded(), 0);
  ASSERT_EQ(TreeFiles().size(), 1u);
  EXPECT_EQ(second.physics.colliderTreesBuilt(), 0);
  EXPECT_EQ(second.physics.colliderTreesLoaded(), 1);
  ExpectSameHits(uncached.hits, first.hits);
  ExpectSameHits(uncached.hits, second.hits);
}

TEST_F(ColliderTreeCacheTest, ChangedTrianglesGetATreeOfTheirOwn) {
  struct Case {
    const char* change;
    std::function<void(Triangles&)> apply;
  };
  // Each case touches a different part of what identifies a mesh: a height, the smallest possible
  // float step in x, the corner order of triangle 200 (index 600 / 3) with the vertices untouched,
  // and the triangle count.
  const Case cases[] = {
      {"one vertex raised", [](Triangles& m) { m.vertices[300].y += 1.5f; }},
      {"one vertex moved a hair", [](Triangles& m) { m.vertices[17].x = std::nextafter(m.vertices[17].x, 100.0f); }},
      {"a triangle's corners swapped", [](Triangles& m) { std::swap(m.indices[600], m.indices[601]); }},
      {"the last triangle dropped", [](Triangles& m) { m.indices.resize(m.indices.size() - 3); }},
  };
  World original(folder, ground);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Triangles changed = ground;
    c.apply(changed);
    World uncached("", changed);
    World cached(folder, changed);
    // Zero loaded shows that neither the original's tree nor one from an earlier case was taken
    // for this mesh.
    EXPECT_EQ(cached.physics.colliderTreesLoaded(), 0);
    EXPECT_EQ(cached.physics.colliderTreesBuilt(), 1);
    ExpectSameHits(uncached.hits, cached.hits);
    World again(folder, changed);
    EXPECT_EQ(again.physics.colliderTreesLoaded(), 1);
    ExpectSameHits(uncached.hits, again.hits);
  }
  World back(folder, ground);  // the original's file is still there and still its own
  EXPECT_EQ(back.physics.colliderTreesLoaded(), 1);
  ExpectSameHits(original.hits, back.hits);
}

TEST_F(ColliderTreeCacheTest, AFileThatIsNotThisMeshesTreeIsRefusedWithOneLineAndRebuilt) {
  World uncached("", ground);
  { World writer(folder, ground); }
  ASSERT_EQ(TreeFiles().size(), 1u);
  const std::filesystem::path file = TreeFiles()[0];
  std::vector<char> sound;
  {
    std::ifstream in(file, std::ios::binary);
    sound.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Another mesh's tree, written under this mesh's name.
  Triangles other = ground;
  other.vertices[5].y += 3;
  // The bytes are copied out so that they outlast the temporary folder they were written in.
  std::vector<char> otherTree;
  {
    TempDir elsewhere;
    World writer(elsewhere.Path(), other);
    for (auto& e : std::filesystem::directory_iterator(elsewhere.Path())) {
      std::ifstream in(e.path(), std::ios::binary);
      otherTree.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  ASSERT_FALSE(otherTree.empty());

  struct Case {
    const char* damage;
    std::function<void(std::vector<char>&)> apply;
  };
  // Every damage starts from a copy of the sound bytes. The XOR cases always alter their byte,
  // whatever it held, and the last case is a well-formed tree that only belongs to other
  // triangles.
  const Case cases[] = {
      {"empty", [](std::vector<char>& b) { b.clear(); }},
      {"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
      {"one byte longer", [](std::vector<char>& b) { b.push_back(0); }},
      {"not a tree file", [](std::vector<char>& b) { b[0] = 'X'; }},
      {"another format", [](std::vector<char>& b) { b[8] ^= 0x40; }},
      {"a node's byte flipped", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x10; }},
      {"another mesh's tree", [&](std::vector<char>& b) { b = otherTree; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    std::vector<char> bytes = sound;
    c.apply(bytes);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the next world opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    World refused(folder, ground);
    EXPECT_EQ(refused.physics.colliderTreesRefused(), 1);
    EXPECT_EQ(refused.physics.colliderTreesBuilt(), 1);
    // The log line has to name the refused file by its path.
    EXPECT_EQ(refused.LogLinesHolding(file.string()), 1);
    ExpectSameHits(uncached.hits, refused.hits);
    World rewritten(folder, ground);  // the refused file was replaced by a sound one
    EXPECT_EQ(rewritten.physics.colliderTreesLoaded(), 1);
    EXPECT_EQ(rewritten.LogLinesHolding("collider tree"), 0);
  }
}

TEST_F(ColliderTreeCacheTest, AFolderThatCannotBeWrittenKeepsNothingAndLoadsAsBefore) {
  World uncached("", ground);
  // A regular file stands where a parent directory is needed, so the cache folder below it cannot
  // be created.
  const std::string blocked = dir.Write("not-a-folder", "a file where the cache folder would go");
  World cached(blocked + "/colliders", ground);
  EXPECT_EQ(cached.physics.colliderTreesBuilt(), 1);
  // Failing to keep a tree is silent, unlike refusing a damaged one, which logs a line.
  EXPECT_EQ(cached.engine.log.Lines().size(), 0u);
  ExpectSameHits(uncached.hits, cached.hits);
}

TEST_F(ColliderTreeCacheTest, TheFolderKeepsTheNewestTreesAndLetsTheOldestGo) {
  auto variant = [&](int n) {
    Triangles m = ground;
    // The rolling ground has height 0 at this vertex, so n + 1 keeps even variant 0 (0.001) apart
    // from it, and variant 64 gets 0.065.
    m.vertices[0].y = 0.001f * static_cast<float>(n + 1);  // other triangles, another file
    return m;
  };
  for (int n = 0; n < 64; ++n) World writer(folder, variant(n));
  std::vector<std::filesystem::path> files = TreeFiles();
  ASSERT_EQ(files.size(), 64u);
  // Ages set by hand, so that the order does not hang on the clock's grain: a file an hour
  // older than the one after it in name order.
  std::sort(files.begin(), files.end());
  // Taken from the clock of the file times themselves, as last_write_time accepts no other clock's
  // time points.
  const auto now = std::filesystem::file_time_type::clock::now();
  // With 64 files, the first in name order becomes 64 hours old and the last one hour old,
  // whatever order they were written in.
  for (std::size_t i = 0; i < files.size(); ++i)
    std::filesystem::last_write_time(files[i], now - std::chrono::hours(static_cast<int>(files.size() - i)));
  // This would be the 65th file, so one has to go. The count staying at 64, with files[1] still
  // there, shows that only the single oldest was dropped.
  World newcomer(folder, variant(64));
  EXPECT_EQ(TreeFiles().size(), 64u);
  EXPECT_FALSE(std::filesystem::exists(files.front())) << "the oldest tree went";
  EXPECT_TRUE(std::filesystem::exists(files[1]));
  World again(folder, variant(64));
  EXPECT_EQ(again.physics.colliderTreesLoaded(), 1) << "the newest tree is kept";
}

}  // namespace
}  // namespace tarmac::testing
