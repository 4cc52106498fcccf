// Renderer CPU cost per frame: building and submitting the draws of many meshes and UI elements
// into a 16x16 target, so the software rasteriser's share stays small, and re-uploading a large
// dynamic mesh.
#include <benchmark/benchmark.h>

#include <cmath>

#include "render_frames.h"
#include "platform/core/engine.h"
#include "platform/render/builtin_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_cache.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace tarmac {
namespace {

// Members are destroyed in reverse order, so the target and the offscreen renderer go while the
// engine they were set up with still exists. Keep engine first.
struct Scene {
  Engine engine;
  std::unique_ptr<OffscreenRenderer> offscreen;
  RenderTarget target;

  // On false the benchmark is already marked as skipped, and the caller must return without
  // touching offscreen, which may be null. The || creates the target only after a renderer exists,
  // and either failure leaves its reason in error.
  bool Start(benchmark::State& state) {
    std::string error;
    offscreen = OffscreenRenderer::Create(engine, &error);
    if (!offscreen || !target.Create(16, 16, &error)) {
      state.SkipWithError(("no GL context: " + error).c_str());
      return false;
    }
    GameObject* cam = engine.CreateGameObject("Main Camera");
    // BM_RenderSceneryLevel finds the camera by this tag to move it.
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 20, -60});
    cam->transform().SetEulerAngles({15, 0, 0});
    cam->AddComponent<Camera>();
    engine.CreateGameObject("Sun")->AddComponent<Light>();
    // The engine's screen size is kept equal to the target's 16x16.
    engine.screen = {16, 16};
    offscreen->renderer().SetTarget(&target);
    return true;
  }
};

// Draws a flat grid of props that cycle through three meshes. Setup stays outside the timed loop,
// which is in TimeRendererFrames.
void BM_RenderMeshObjects(benchmark::State& state) {
  Scene s;
  if (!s.Start(state)) return;
  const char* meshes[] = {"cube", "sphere", "quad"};
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* g = s.engine.CreateGameObject("Prop");
    // Rows of 40, one unit apart in x and two in z. The integer division picks the row before the
    // cast: prop 85 is column 5 of row 2, at x -15 and z 4.
    g->transform().SetPosition({static_cast<float>(i % 40 - 20), 0, static_cast<float>(i / 40) * 2.0f});
    g->AddComponent<MeshFilter>()->mesh = BuiltinMesh(meshes[i % 3]);
    // One prop in ten is half transparent, so 100 of the 1000 have an alpha below 1.
    g->AddComponent<MeshRenderer>()->color = {0.5f, 0.5f, 0.5f, i % 10 == 0 ? 0.5f : 1.0f};
  }
  Renderer& r = s.offscreen->renderer();
  bench::TimeRendererFrames(state, r);
  // Items are the props in the scene, counted whether or not a frame culls them.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderMeshObjects)->Arg(1000)->Unit(benchmark::kMillisecond);

// A race level's world until the real ones are built: a long road of its own mesh on a ground
// plane, and a few hundred scenery objects (trees of a trunk and a crown, posts, crates) that
// repeat four meshes in a handful of colours, some transparent, seen along the road.
void BM_RenderSceneryLevel(benchmark::State& state) {
  Scene s;
  if (!s.Start(state)) return;
  auto ground = s.engine.CreateGameObject("Ground");
  ground->transform().SetLocalScale({40, 1, 40});
  ground->AddComponent<MeshFilter>()->mesh = BuiltinMesh("plane");
  ground->AddComponent<MeshRenderer>()->color = {0.35f, 0.6f, 0.3f, 1};
  // 401 rows of 11 vertices make 4411 vertices, and 400 by 10 quads make 8000 triangles.
  auto road = std::make_shared<Mesh>();
  {
    std::vector<Vector3> v, n;
    std::vector<int> tri;
    for (int z = 0; z <= 400; ++z)
      for (int x = 0; x <= 10; ++x) {
        // The road is 10 wide and its centre swings up to 20 to either side. The height of 0.05
        // lifts it just off y 0, so that it does not fight the ground for depth.
        v.push_back({static_cast<float>(x) - 5 + 20 * std::sin(z * 0.02f), 0.05f, static_cast<float>(z)});
        n.push_back(Vector3::up());
        // The last column and the last row only close the quads before them. Starting a quad there
        // would index past the row or the mesh.
        if (x < 10 && z < 400) {
          // A row holds 11 vertices, so i + 11 is the same column one row on. For z 2 and x 3, i
          // is 25 and the triangles are 25, 36, 26 and 26, 36, 37, both clockwise seen from above.
          const int i = z * 11 + x;
          tri.insert(tri.end(), {i, i + 11, i + 1, i + 1, i + 11, i + 12});
        }
      }
    road->SetVertices(std::move(v));
    road->SetNormals(std::move(n));
    road->SetTriangles(std::move(tri));
  }
  auto roadObject = s.engine.CreateGameObject("Road");
  roadObject->AddComponent<MeshFilter>()->mesh = road;
  roadObject->AddComponent<MeshRenderer>()->color = {0.3f, 0.3f, 0.32f, 1};
  const Color colours[] = {{0.2f, 0.5f, 0.2f, 1}, {0.25f, 0.55f, 0.15f, 1}, {0.5f, 0.35f, 0.2f, 1},
                           {0.9f, 0.9f, 0.9f, 1}, {0.8f, 0.2f, 0.1f, 1}, {0.6f, 0.8f, 1.0f, 0.6f}};
  int count = 0;
  // Counts game objects, not roadside places: a tree calls this twice.
  auto add = [&](const char* name, const char* mesh, Vector3 at, Vector3 scale, const Color& colour) {
    GameObject* g = s.engine.CreateGameObject(name);
    g->transform().SetPosition(at);
    g->transform().SetLocalScale(scale);
    g->AddComponent<MeshFilter>()->mesh = BuiltinMesh(mesh);
    g->AddComponent<MeshRenderer>()->color = colour;
    ++count;
  };
  for (int i = 0; i < state.range(0); ++i) {
    // Spreads the places evenly over the road's 400 units, whatever the argument.
    const float z = static_cast<float>(i) * 400.0f / static_cast<float>(state.range(0));
    // Uses the road's own sine, so scenery follows the bends 9 units from the centre line. Place
    // 75 of 300 has z 100, where the centre is at about 18.2, and being odd it stands at about
    // 27.2.
    const float side = (i % 2 ? 9.0f : -9.0f) + 20 * std::sin(z * 0.02f);
    switch (i % 4) {
      case 0:
        add("Trunk", "cube", {side, 1, z}, {0.4f, 2, 0.4f}, colours[2]);
        // Here i is a multiple of 4, so testing i % 8 alternates the two crown greens.
        add("Crown", "sphere", {side, 3, z}, {2.5f, 2.5f, 2.5f}, colours[i % 8 == 0 ? 0 : 1]);
        break;
      case 1: add("Post", "cube", {side * 0.7f, 0.5f, z}, {0.2f, 1, 0.2f}, colours[3]); break;
      case 2: add("Crate", "cube", {side, 0.5f, z}, {1, 1, 1}, colours[4]); break;
      // Signs have i % 4 equal to 3, and every third one takes the transparent colour: 3 and 15
      // do, 7 and 11 do not.
      default: add("Sign", "quad", {side, 2, z}, {2, 1, 1}, colours[i % 12 == 3 ? 5 : 3]); break;
    }
  }
  GameObject* cam = s.engine.FindWithTag("MainCamera");
  cam->transform().SetPosition({0, 6, -12});
  cam->transform().SetEulerAngles({12, 0, 0});
  Renderer& r = s.offscreen->renderer();
  bench::TimeRendererFrames(state, r);
  // The 2 are the ground and the road. With 300 places, 75 trees give 150 objects and the other
  // places 225, so this reports 377.
  state.counters["objects"] = count + 2;
}
BENCHMARK(BM_RenderSceneryLevel)->Arg(300)->Unit(benchmark::kMillisecond);

// Lays out alternating images and texts under one canvas, 20 to a row.
void BM_RenderUiElements(benchmark::State& state) {
  Scene s;
  if (!s.Start(state)) return;
  GameObject* root = s.engine.CreateGameObject("Canvas");
  root->AddComponent<Canvas>();
  root->AddComponent<RectTransform>();
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* g = s.engine.CreateGameObject("Element", &root->transform());
    auto* rt = g->AddComponent<RectTransform>();
    // Element 45 is column 5 of row 2, at -150, -90. The spacing of 30 leaves a gap of 2 between
    // elements 28 wide.
    rt->anchoredPosition = {static_cast<float>(i % 20) * 30 - 300, static_cast<float>(i / 20) * 30 - 150};
    rt->sizeDelta = {28, 28};
    if (i % 2 == 0) {
      g->AddComponent<Image>()->color = Color::white();
    } else {
      auto* t = g->AddComponent<Text>();
      // The number makes each label different, so no two texts share a string.
      t->text = "Lap " + std::to_string(i);
      t->fontSize = 14;
    }
  }
  Renderer& r = s.offscreen->renderer();
  bench::TimeRendererFrames(state, r);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderUiElements)->Arg(200)->Unit(benchmark::kMillisecond);

// Times refilling the vertex data, setting it on the mesh and fetching the mesh from the cache. No
// frame is drawn.
void BM_UploadDynamicMesh(benchmark::State& state) {
  Scene s;
  if (!s.Start(state)) return;
  const int n = static_cast<int>(state.range(0));
  std::vector<Vector3> v(static_cast<std::size_t>(n)), normals(static_cast<std::size_t>(n), Vector3::up());
  std::vector<Vector2> uv(static_cast<std::size_t>(n));
  std::vector<int> tris;
  // Triangles share no vertices, and the bound drops an incomplete last one. 65535 vertices give
  // exactly 21845 triangles.
  for (int i = 0; i + 2 < n; i += 3) tris.insert(tris.end(), {i, i + 1, i + 2});
  auto mesh = std::make_shared<Mesh>();
  mesh->MarkDynamic();
  MeshCache& cache = s.offscreen->renderer().meshes();
  float t = 0;
  for (auto _ : state) {
    // Moves the height of all vertices, so no iteration sets the same positions as the one before.
    t += 0.01f;
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = {static_cast<float>(i % 256), t, static_cast<float>(i / 256)};
    mesh->SetVertices(v);
    mesh->SetNormals(normals);
    mesh->SetUV(uv);
    // The indices do not change, so they are set once, after the vertices they refer to.
    if (mesh->triangles().empty()) mesh->SetTriangles(tris);
    benchmark::DoNotOptimize(cache.Get(*mesh));
  }
  // Counts positions, normals and UVs, not the indices.
  state.SetBytesProcessed(state.iterations() * n * static_cast<long>(sizeof(Vector3) * 2 + sizeof(Vector2)));
}
BENCHMARK(BM_UploadDynamicMesh)->Arg(65535)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarmac
