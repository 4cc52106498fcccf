// The renderer drawn offscreen and read back: what covers which pixel.
#include "render_fixture.h"

#include <fstream>

#include "platform/render/curved_world.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_cache.h"

namespace tarmac {
namespace {

TEST_F(RenderTest, MeshInFrontCoversTheCentreAndTheClearColourStaysAtTheCorners) {
  const Color background{0.1f, 0.2f, 0.3f, 1};
  const Color red{0.8f, 0.2f, 0.2f, 1};
  AddCamera({0, 0, -5}, {}, background);
  AddMesh("cube", {0, 0, 0}, red);
  Picture img = Capture(64, 48);
  ASSERT_EQ(img.width, 64);
  ASSERT_EQ(img.height, 48);
  // AddMesh makes an unlit object unless told otherwise, so the colour should arrive unchanged
  // apart from rounding.
  EXPECT_TRUE(Near(img.At(32, 24), red));
  for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}}) EXPECT_TRUE(Near(img.At(x, y), background)) << x << "," << y;
  EXPECT_EQ(offscreen->renderer().stats().drawCalls, 1);
  // Six faces of two triangles each. Faces turned away are counted too, because the count is of
  // what was submitted, not of what ended up visible.
  EXPECT_EQ(offscreen->renderer().stats().triangles, 12);
}

TEST_F(RenderTest, NothingWithoutACameraButBlack) {
  AddMesh("cube", {0, 0, 0}, Color::red());
  // Capture itself expects success, so a scene without a camera must still give a picture and not
  // an error.
  Picture img = Capture(16, 16);
  EXPECT_TRUE(Near(img.At(8, 8), Color::black()));
}

TEST_F(RenderTest, QuadSeenFromBehindIsCulled) {
  // The quad faces -z; a camera on +z looking back sees its back.
  AddCamera({0, 0, 5}, {0, 180, 0}, Color::black());
  AddMesh("quad", {0, 0, 0}, Color::white());
  // The quad lies straight ahead of this camera, well within view, so a black centre can come only
  // from back-face culling.
  EXPECT_TRUE(Near(Capture().At(32, 24), Color::black()));
}

TEST_F(RenderTest, DisabledRendererInactiveObjectAndMissingMeshDrawNothing) {
  AddCamera();
  // All three cubes stand at the centre, and each is switched off in a different way: the
  // component, the whole object, or the mesh it would draw. If one of them were still drawn, the
  // centre would be red.
  AddMesh("cube", {0, 0, 0}, Color::red())->SetEnabled(false);
  AddMesh("cube", {0, 0, 0}, Color::red())->gameObject().SetActive(false);
  AddMesh("cube", {0, 0, 0}, Color::red())->GetComponent<MeshFilter>()->mesh = nullptr;
  EXPECT_TRUE(Near(Capture().At(32, 24), Color::black()));
  EXPECT_EQ(offscreen->renderer().stats().drawCalls, 0);
}

// The expected brightness is 0.2 * ambientScale plus 0.5 times the cosine of the angle between the
// light's direction and the camera's view, with nothing added when the light comes from behind the
// face.
struct LightCase {
  const char* name;
  Vector3 lightEuler;  // the light shines along its forward
  float brightness;    // expected factor on the material colour
  float ambientScale = 1;
};
void PrintTo(const LightCase& c, std::ostream* os) { *os << c.name; }

class LightingTest : public RenderTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(LightingTest, FaceTowardsTheCameraGetsTheScenesAmbientPlusTheLightFacingIt) {
  // The ambient light is static and outlives this test's engine, so it is put back after the
  // capture. Otherwise later tests in the same process would draw with this one's value.
  const Color saved = Light::ambientLight;
  Light::ambientLight = {0.2f, 0.2f, 0.2f, 1};
  AddCamera();
  // Dark enough that nothing is clipped: the brightest case gives 0.9 * 0.4 = 0.36.
  const Color grey{0.4f, 0.4f, 0.4f, 1};
  AddMesh("cube", {0, 0, 0}, grey, true);
  GameObject* sun = engine.CreateGameObject("Sun");
  sun->transform().SetEulerAngles(GetParam().lightEuler);
  Light* light = sun->AddComponent<Light>();
  light->intensity = 0.5f;
  light->ambientScale = GetParam().ambientScale;
  Picture img = Capture();
  Light::ambientLight = saved;
  // At sixty degrees the cosine is 0.5, so the factor is 0.2 + 0.25 = 0.45 and the grey becomes
  // 0.18, about 46 of 255.
  EXPECT_TRUE(Near(img.At(32, 24), grey * GetParam().brightness)) << GetParam().name;
}

// The test names are taken from the index because the case names contain spaces and commas, which
// GoogleTest does not accept in a test name. The scale touches the ambient part alone: doubled, it
// gives 0.4 + 0.5 and not twice the sum.
INSTANTIATE_TEST_SUITE_P(
    Directions, LightingTest,
    ::testing::Values(LightCase{"from behind the camera", {0, 0, 0}, 0.2f + 0.5f},
                      LightCase{"from behind the cube", {0, 180, 0}, 0.2f},
                      LightCase{"at sixty degrees", {0, 60, 0}, 0.2f + 0.5f * 0.5f},
                      LightCase{"from behind with the ambient dimmed to a quarter", {0, 180, 0}, 0.05f, 0.25f},
                      LightCase{"from behind the camera, ambient doubled", {0, 0, 0}, 0.4f + 0.5f, 2}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(RenderTest, UnlitIgnoresLightAndAmbient) {
  AddCamera();
  const Color c{0.3f, 0.6f, 0.9f, 1};
  AddMesh("cube", {0, 0, 0}, c, false);
  // So strong a light would visibly brighten the cube if it were applied.
  engine.CreateGameObject("Sun")->AddComponent<Light>()->intensity = 3;
  EXPECT_TRUE(Near(Capture().At(32, 24), c));
}

TEST_F(RenderTest, TranslucentMeshBlendsOverWhatIsBehind) {
  AddCamera({0, 0, -5}, {}, Color::blue());
  // Half red over blue gives (0.5, 0, 0.5). The cube's far side is culled, so the colour is
  // blended once and not twice.
  AddMesh("cube", {0, 0, 0}, {1, 0, 0, 0.5f});
  EXPECT_TRUE(Near(Capture().At(32, 24), {0.5f, 0, 0.5f, 1}));
}

TEST_F(RenderTest, TranslucentMeshesAreDrawnFarthestFirst) {
  AddCamera({0, 0, -5}, {}, Color::black());
  // Created near-first: drawn in creation order the far one would land on top.
  AddMesh("quad", {0, 0, -1}, {0, 1, 0, 0.5f});
  // The quads are 4 and 6 units from the camera. Blended in the wrong order, green and then red,
  // the pixel would be (0.5, 0.25, 0), so the colour alone tells the order.
  AddMesh("quad", {0, 0, 1}, {1, 0, 0, 0.5f});
  // Far red first (0.5, 0, 0), then near green over it.
  EXPECT_TRUE(Near(Capture().At(32, 24), {0.25f, 0.5f, 0, 1}));
}

TEST_F(RenderTest, TextureIsDrawnTheRightWayUpAndReuploadedAfterItsVersionChanges) {
  AddCamera();
  MeshRenderer* r = AddMesh("quad", {0, 0, 0}, Color::white());
  // The unit quad now spans -1 to 1, which makes each of the four texels one unit wide with its
  // centre at plus or minus 0.5, the points sampled below.
  r->transform().SetLocalScale({2, 2, 1});
  auto tex = std::make_shared<Texture>();
  tex->width = tex->height = 2;
  // Rows from the top: red, green / blue, white.
  tex->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  r->texture = tex;
  Picture img = Capture();
  // Filtering blends a little of the neighbouring texels in.
  EXPECT_TRUE(Near(PixelAt(img, {-0.5f, 0.5f, 0}), Color::red(), 40));
  EXPECT_TRUE(Near(PixelAt(img, {0.5f, 0.5f, 0}), Color::green(), 40));
  EXPECT_TRUE(Near(PixelAt(img, {-0.5f, -0.5f, 0}), Color::blue(), 40));
  EXPECT_TRUE(Near(PixelAt(img, {0.5f, -0.5f, 0}), Color::white(), 40));

  tex->pixels[2] = 255;  // the top-left texel turns magenta, seen once the version says so
  // Still red: writing to the pixels directly does not reach the GPU copy, which stays in use
  // while the version is the same.
  EXPECT_TRUE(Near(PixelAt(Capture(), {-0.5f, 0.5f, 0}), Color::red(), 40));
  ++tex->version;
  EXPECT_TRUE(Near(PixelAt(Capture(), {-0.5f, 0.5f, 0}), Color::magenta(), 40));
}

TEST_F(RenderTest, MeshIsUploadedOnceAndAgainOnlyAfterAChange) {
  AddCamera();
  auto mesh = std::make_shared<Mesh>();
  // Seen from the camera at -z these run up and then right, which is clockwise, so both triangles
  // show their front and are not culled.
  mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  mesh->MarkDynamic();
  GameObject* g = engine.CreateGameObject("Dynamic");
  g->AddComponent<MeshFilter>()->mesh = mesh;
  auto* r = g->AddComponent<MeshRenderer>();
  r->color = Color::green();
  // The mesh was given no normals, and unlit drawing takes the colour as it is.
  r->lit = false;
  MeshCache& cache = offscreen->renderer().meshes();
  Capture();
  Capture();
  // The second capture draws from the copy the first one uploaded.
  EXPECT_EQ(cache.uploads(), 1);
  EXPECT_TRUE(Near(Capture().At(32, 24), Color::green()));

  // Moved off to the left: the centre clears, the left side fills.
  mesh->SetVertices({{-3, -1, 0}, {-3, 1, 0}, {-1.5f, 1, 0}, {-1.5f, -1, 0}});
  Picture img = Capture();
  // Setting the vertices raised the mesh's version, which brings one more upload. The triangles
  // need not be set again, because the new list also has four vertices.
  EXPECT_EQ(cache.uploads(), 2);
  EXPECT_TRUE(Near(img.At(32, 24), Color::black()));
  EXPECT_TRUE(Near(PixelAt(img, {-2.2f, 0, 0}), Color::green()));

  // A destroyed mesh's GPU copy is freed by the next sweep.
  g->GetComponent<MeshFilter>()->mesh.reset();
  // The filter and this local pointer are the two owners in the test. The mesh dies only when both
  // have let go, and then the sweep can drop its entry.
  mesh.reset();
  cache.Collect();
  EXPECT_EQ(cache.size(), 0u);
}

TEST_F(RenderTest, ObjectsOutsideTheViewAreCulled) {
  AddCamera();
  AddMesh("cube", {0, 0, 0}, Color::red());
  AddMesh("cube", {0, 0, -20}, Color::red());   // behind the camera
  AddMesh("cube", {40, 0, 0}, Color::red());    // far to the right
  AddMesh("cube", {0, 0, 5000}, Color::red());  // beyond the far plane
  Capture();
  EXPECT_EQ(offscreen->renderer().stats().drawCalls, 1);
  // Each of the three lies beyond a different side of the view, and every object is counted once,
  // as either drawn or culled.
  EXPECT_EQ(offscreen->renderer().stats().culled, 3);
}

// Cubes of one mesh, one instanced batch: each is culled by its own bounds, so the batch holds
// only those that reach into the view, however far their centres are outside it.
TEST_F(RenderTest, EachInstanceOfABatchIsCulledByItsOwnBounds) {
  // The unit cube reaches half its scale from its centre. At x = 8 with a scale of 9 it starts at
  // 3.5, inside the limit of 3.8. At y = 6 with a scale of 7 it starts at 2.5, inside 2.9. The
  // last cube is centred behind the camera but reaches z = -2, three units in front of it, with
  // its top at -1.
  struct Case {
    const char* name;
    Vector3 position;
    float scale;
    bool drawn;
  };
  // The camera at z = -5 sees x within about 3.8 and y within 2.9 at z = 0.
  const Case cases[] = {
      {"in the middle", {0, 0, 0}, 1, true},
      {"beside the view", {8, 0, 0}, 1, false},
      {"beside it, reaching in", {8, 0, 0}, 9, true},
      {"above the view", {0, 6, 0}, 1, false},
      {"above it, reaching in", {0, 6, 0}, 7, true},
      {"behind the camera", {0, 0, -20}, 1, false},
      {"behind it and below, reaching in front", {0, -6, -7}, 10, true},
  };
  AddCamera();
  std::vector<MeshRenderer*> cubes;
  for (const Case& c : cases) {
    MeshRenderer* r = AddMesh("cube", c.position, Color::red());
    r->transform().SetLocalScale(Vector3::one() * c.scale);
    cubes.push_back(r);
  }
  int drawn = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // One cube at a time, so the statistics of each capture belong to that case alone.
    for (std::size_t k = 0; k < cubes.size(); ++k) cubes[k]->SetEnabled(k == i);
    Picture img = Capture();
    const RenderStats& stats = offscreen->renderer().stats();
    EXPECT_EQ(stats.instances, cases[i].drawn ? 1 : 0);
    EXPECT_EQ(stats.culled, cases[i].drawn ? 0 : 1);
    int red = 0;
    // Looks for red over the whole picture, because a cube that just reaches in covers only an
    // edge of it. This checks the culling against what was really drawn and not merely against its
    // own counters.
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) red += img.At(x, y).r > 200;
    EXPECT_EQ(red > 0, cases[i].drawn) << "what is culled must not have been in the picture";
    drawn += cases[i].drawn;
  }
  // With all seven enabled, the four that reach into the view must share one draw and the other
  // three be left out of it.
  for (MeshRenderer* r : cubes) r->SetEnabled(true);
  Capture();
  EXPECT_EQ(offscreen->renderer().stats().drawCalls, 1);
  EXPECT_EQ(offscreen->renderer().stats().instances, drawn);
  EXPECT_EQ(offscreen->renderer().stats().culled, static_cast<int>(std::size(cases)) - drawn);
}

TEST_F(RenderTest, CullingMaskAndDepthOnlyClearLayerASecondCameraOverTheFirst) {
  Camera* world = AddCamera({0, 0, -5}, {}, Color::blue());
  // Every layer but 5. The second camera below takes layer 5 alone, so each cube is drawn by
  // exactly one camera.
  world->cullingMask = ~(1 << 5);
  AddMesh("cube", {0, 0, 0}, Color::red());
  MeshRenderer* overlay = AddMesh("cube", {-2, 0, 0}, Color::green());
  overlay->gameObject().layer = 5;
  Camera* top = AddCamera({0, 0, -5}, {}, Color::white());
  // AddCamera tags every camera as the main one. Taking the tag off leaves a single main camera
  // for PixelAt to project through.
  top->gameObject().tag = "Untagged";
  // Clearing only depth keeps the first camera's colours, so the white background does not show
  // and the corner stays blue.
  top->clearFlags = CameraClearFlags::Depth;
  top->cullingMask = 1 << 5;
  Picture img = Capture();
  EXPECT_TRUE(Near(img.At(32, 24), Color::red()));
  EXPECT_TRUE(Near(PixelAt(img, {-2, 0, 0}), Color::green()));
  EXPECT_TRUE(Near(img.At(0, 0), Color::blue()));
  EXPECT_EQ(offscreen->renderer().stats().cameras, 2);
}

TEST_F(RenderTest, LineRendererDrawsItsStripInWorldOrLocalSpace) {
  AddCamera();
  GameObject* g = engine.CreateGameObject("Line");
  g->transform().SetPosition({0, 1, 0});
  auto* line = g->AddComponent<LineRenderer>();
  // The points are at y = 0 and the object is at y = 1, so the line is at y = 0 when they are
  // world positions and at y = 1 when they are local. It reaches 0.2 to either side, far less than
  // the distance between the two places.
  line->SetPositions({{-10, 0, 0}, {10, 0, 0}});
  line->startWidth = line->endWidth = 0.4f;
  line->startColor = line->endColor = Color::yellow();

  // In world space the object's own position must have no effect.
  Picture world = Capture();
  EXPECT_TRUE(Near(PixelAt(world, {0, 0, 0}), Color::yellow()));
  EXPECT_TRUE(Near(PixelAt(world, {0, 1, 0}), Color::black()));

  line->useWorldSpace = false;
  Picture local = Capture();
  EXPECT_TRUE(Near(PixelAt(local, {0, 1, 0}), Color::yellow()));
  EXPECT_TRUE(Near(PixelAt(local, {0, 0, 0}), Color::black()));
}

TEST_F(RenderTest, LineColourRunsFromStartToEnd) {
  AddCamera();
  auto* line = engine.CreateGameObject("Line")->AddComponent<LineRenderer>();
  line->SetPositions({{-3, 0, 0}, {3, 0, 0}});
  line->startWidth = line->endWidth = 0.5f;
  line->startColor = Color::red();
  line->endColor = Color::blue();
  Picture img = Capture();
  // Both points are one twelfth of the length from an end. The end's colour is then about 234 of
  // 255 and the other one about 21, which leaves room on both sides of the limits 200 and 60.
  Rgba8 left = PixelAt(img, {-2.5f, 0, 0}), right = PixelAt(img, {2.5f, 0, 0});
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 60);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 60);
}

TEST_F(RenderTest, DebugShapesAreDrawnOnlyWhenAsked) {
  AddCamera();
  engine.debug.color = Color::cyan();
  engine.debug.DrawSphere({0, 0, 0}, 1);
  engine.debug.DrawLine({-10, 1.5f, 0}, {10, 1.5f, 0});
  EXPECT_TRUE(Near(Capture().At(32, 24), Color::black()));
  // The shapes were recorded before the first capture and are not recorded again, so a capture
  // that does not show them must not discard them either.
  offscreen->renderer().drawDebugShapes = true;
  Picture img = Capture();
  EXPECT_TRUE(Near(img.At(32, 24), Color::cyan()));
  // WorldToScreenPoint works in the engine's screen size, so that has to match the picture. It
  // also counts y from the bottom while the picture's rows count from the top, hence the flip on
  // the next line.
  engine.screen = {img.width, img.height};
  int lineRow = img.height - 1 - static_cast<int>(Camera::main(engine)->WorldToScreenPoint({0, 1.5f, 0}).y);
  int cyanPixels = 0;
  // The line is thin and may fall on a neighbouring row after rounding, so one matching row out of
  // three is enough. Column 5 is far to the side of the sphere, which has the same colour.
  for (int dy = -1; dy <= 1; ++dy) cyanPixels += Near(img.At(5, lineRow + dy), Color::cyan()) ? 1 : 0;
  EXPECT_GE(cyanPixels, 1) << "the debug line crosses the left edge at row " << lineRow;
}

// Where a world point lands once the curved world has bent it.
Vector3 BentScreenPoint(Engine& e, Vector3 world) {
  // Repeats the path of a vertex by hand: world to camera space, the bend, projection, and then -1
  // to 1 scaled to pixels. The bend belongs in camera space, before projection, since it depends
  // on the distance ahead. The result's y counts from the bottom and its z is the depth in camera
  // space.
  Camera* cam = Camera::main(e);
  Vector3 view = BendViewPoint(cam->worldToCameraMatrix().MultiplyPoint3x4(world), WorldCurve::FromGlobals(e));
  Vector3 ndc = cam->projectionMatrix().MultiplyPoint(view);
  return {(ndc.x + 1) * 0.5f * static_cast<float>(e.screen.width), (ndc.y + 1) * 0.5f * static_cast<float>(e.screen.height), view.z};
}

TEST_F(RenderTest, CurvedWorldMovesFarGeometryAndLeavesNearGeometryAlone) {
  // Sizes chosen so that every sampled pixel lies several pixels inside its cube: rasterisers
  // may place an edge a pixel differently, and that must not decide the test.
  constexpr int kWidth = 192, kHeight = 128;
  AddCamera({0, 0, 0});
  AddMesh("cube", {-1, 0, 4}, Color::green());                                  // nearer than _Dist
  AddMesh("cube", {0, 0, 60}, Color::red())->transform().SetLocalScale({6, 6, 6});  // far
  Picture flat = Capture(kWidth, kHeight);
  EXPECT_TRUE(Near(PixelAt(flat, {0, 0, 60}), Color::red()));

  // The far cube is 60 - 10 = 50 beyond the start of the curve, and 50 squared is 2500. That moves
  // it 0.002 * 2500 = 5 to the right and 0.004 * 2500 = 10 down, more than its half width of 3, so
  // it clears its old centre.
  engine.SetGlobalFloat("_CurvatureY", -0.004f);
  engine.SetGlobalFloat("_CurvatureX", 0.002f);
  engine.SetGlobalFloat("_Dist", 10);
  Picture bent = Capture(kWidth, kHeight);
  EXPECT_TRUE(Near(PixelAt(bent, {-1, 0, 4}), Color::green())) << "the near cube stays";
  EXPECT_TRUE(Near(PixelAt(bent, {0, 0, 60}), Color::black())) << "the far cube has left its flat place";
  // BentScreenPoint scales by the engine's screen, so this must be the size of the capture.
  engine.screen = {kWidth, kHeight};
  Vector3 s = BentScreenPoint(engine, {0, 0, 60});
  EXPECT_TRUE(Near(bent.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)), Color::red()))
      << "and is where the formula puts it: " << s.x << "," << s.y;
}

TEST_F(RenderTest, CurveBendsGeometryFromOutsideTheFlatViewIntoIt) {
  AddCamera({0, 0, 0});
  // At a depth of 50 the view reaches about 29 units down, while the top of this cube is at -37,
  // so without the curve it is wholly out of sight.
  AddMesh("cube", {0, -40, 50}, Color::red())->transform().SetLocalScale({6, 6, 6});
  engine.SetGlobalFloat("_CurvatureY", 0.016f);  // 0.016 * 50^2 = 40 units up
  Picture img = Capture();
  EXPECT_TRUE(Near(img.At(32, 24), Color::red()));
  // Culling must therefore go by where the curve puts an object. Going by its flat position would
  // drop this cube before it could be bent into view.
  EXPECT_EQ(offscreen->renderer().stats().culled, 0);
}

// Both points are in camera space. The curve lists the x and y curvature and then the distance at
// which bending starts.
struct BendCase {
  WorldCurve curve;
  Vector3 view;
  Vector3 bent;
};
void PrintTo(const BendCase& c, std::ostream* os) {
  *os << "view (" << c.view.x << ", " << c.view.y << ", " << c.view.z << ") bent to (" << c.bent.x << ", " << c.bent.y << ", "
      << c.bent.z << ")";
}

// Not based on RenderTest, as the formula is plain arithmetic, so these cases run even on a
// machine without GL.
class BendTest : public ::testing::TestWithParam<BendCase> {};

TEST_P(BendTest, FollowsTheDocumentedFormula) {
  Vector3 got = BendViewPoint(GetParam().view, GetParam().curve);
  EXPECT_NEAR(got.x, GetParam().bent.x, 1e-4);
  EXPECT_NEAR(got.y, GetParam().bent.y, 1e-4);
  EXPECT_NEAR(got.z, GetParam().bent.z, 1e-4);
}

// Paired with the cases below by position, so the two lists must keep the same order and length.
const char* const kBendNames[] = {"Flat",            "TwentyAhead",      "NearerThanTheDistance",
                                  "TheCameraItself", "NegativeDistance", "BehindTheCamera"};
// With d = z - distance, x and y move by their curvature times d squared: for z = 30 and a
// distance of 10, d is 20 and x moves 0.01 * 400 = 4. Squaring loses the sign, so a negative d has
// to be cut off, or the point at z = -3 would move by 4.5. With a distance of -4, d is 4 at the
// camera itself, yet that point must stay too.
INSTANTIATE_TEST_SUITE_P(
    Points, BendTest,
    ::testing::Values(BendCase{{0, 0, 0}, {3, 4, 100}, {3, 4, 100}},                  // flat
                      BendCase{{0.01f, -0.02f, 10}, {1, 2, 30}, {1 + 4, 2 - 8, 30}},   // d = 20
                      BendCase{{0.01f, -0.02f, 10}, {1, 2, 5}, {1, 2, 5}},             // nearer than _Dist
                      BendCase{{0.5f, 0.5f, 0}, {0, 0, 0}, {0, 0, 0}},                 // the camera itself
                      BendCase{{0.5f, 0.5f, -4}, {0, 0, 0}, {0, 0, 0}},                // even with a negative _Dist
                      BendCase{{0.5f, 0.5f, 0}, {0, 0, -3}, {0, 0, -3}}),              // behind the camera
    [](const auto& info) { return std::string(kBendNames[info.index]); });

TEST_F(RenderTest, ScreenshotWritesAPngOfTheFrame) {
  AddCamera({0, 0, -5}, {}, Color::blue());
  AddMesh("cube", {0, 0, 0}, Color::red());
  const std::string path = ::testing::TempDir() + "render_test_shot.png";
  std::string error;
  // An ASSERT, because the rest of the test reads the file this call writes.
  ASSERT_TRUE(RenderScreenshot(engine, path, 40, 30, &error)) << error;
  std::ifstream f(path, std::ios::binary);
  ASSERT_TRUE(f.good());
  char sig[8] = {};
  f.read(sig, 8);
  // A PNG file begins with one non-text byte followed by these three letters, so the comparison
  // skips the first byte.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  // The picture was 40 wide, so finding the engine's usual width shows that the size was changed
  // for the drawing at most.
  EXPECT_EQ(engine.screen.width, 1280) << "the engine's screen is given back";
}

TEST_F(RenderTest, ScreenshotErrorsNameWhatWasWrong) {
  AddCamera();
  std::string error;
  // A width of zero is refused, and the message repeats the requested size as width x height.
  EXPECT_FALSE(RenderScreenshot(engine, ::testing::TempDir() + "x.png", 0, 30, &error));
  EXPECT_NE(error.find("0x30"), std::string::npos) << error;
  // The size is valid this time, so the failure can come only from the directory that does not
  // exist.
  EXPECT_FALSE(RenderScreenshot(engine, "/no/such/dir/shot.png", 8, 8, &error));
  EXPECT_NE(error.find("/no/such/dir/shot.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace tarmac

namespace tarmac {
namespace {

TEST_F(RenderTest, AMaterialDecidesTheColourAndItsCopyLeavesTheTemplateAlone) {
  AddCamera();
  MeshRenderer* cube = AddMesh("cube", {0, 0, 0}, Color::red());
  auto shared = std::make_shared<Material>();
  shared->color = Color::green();
  shared->lit = false;
  // The copy is changed on the next line while the shared material stays green. The cube was
  // created red, so a blue pixel also shows that a material takes precedence over the renderer's
  // own colour.
  cube->material = Material::Instantiate(shared);
  cube->material->color = Color::blue();
  EXPECT_EQ(shared->color, Color::green());
  EXPECT_TRUE(Near(Capture().At(32, 24), Color::blue()));

  auto* line = engine.CreateGameObject("Line")->AddComponent<LineRenderer>();
  line->SetPositions({{-10, 1.5f, 0}, {10, 1.5f, 0}});
  // The line covers y from 1.25 to 1.75, clear of the cube's top at 0.5, so the point sampled
  // below shows the line alone.
  line->startWidth = line->endWidth = 0.5f;
  line->material = shared;  // white ends tinted green
  EXPECT_TRUE(Near(PixelAt(Capture(), {-2, 1.5f, 0}), Color::green()));
}

// Objects of one mesh draw as one instanced draw, each still in its own place, size and colour;
// another mesh or a lit material starts a draw of its own, whose normals still face the light.
TEST_F(RenderTest, ObjectsOfOneMeshAreOneDrawEachInItsPlaceAndColour) {
  AddCamera({0, 0, -12}, {}, Color::black());
  struct Object {
    const char* mesh;
    Vector3 at;
    float scale;
    Color color;
  };
  const Object objects[] = {
      {"cube", {-3, 2, 0}, 1.0f, {0.9f, 0.1f, 0.1f, 1}}, {"cube", {0, 2, 0}, 0.6f, {0.1f, 0.9f, 0.1f, 1}},
      {"cube", {3, 2, 0}, 1.4f, {0.1f, 0.1f, 0.9f, 1}},  {"sphere", {-3, -2, 0}, 1.0f, {0.9f, 0.9f, 0.1f, 1}},
      {"sphere", {3, -2, 0}, 1.2f, {0.1f, 0.9f, 0.9f, 1}},
  };
  for (const Object& o : objects) AddMesh(o.mesh, o.at, o.color)->transform().SetLocalScale(Vector3::one() * o.scale);
  // A stretched, lit cube facing the light.
  engine.CreateGameObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({0, 0, 0});
  // Uses the same mesh as the three small cubes but is lit, which must keep it out of their draw.
  MeshRenderer* lit = AddMesh("cube", {0, -2, 0}, Color::white(), true);
  lit->transform().SetLocalScale({2, 0.5f, 1});
  Picture img = Capture(160, 120);
  // A line of sight towards an object's centre meets its surface first, so the centre's pixel
  // shows that object's colour.
  for (const Object& o : objects) EXPECT_TRUE(Near(PixelAt(img, o.at), o.color)) << o.mesh << " at " << o.at.x;
  // Lit face on to the light, from the front: the full light colour.
  EXPECT_TRUE(Near(PixelAt(img, {0, -2, 0}), Color::white())) << int(PixelAt(img, {0, -2, 0}).r);
  // Cubes, unlit, are one draw; the lit cube another; the spheres a third.
  EXPECT_EQ(offscreen->renderer().stats().drawCalls, 3);
  // Three unlit cubes, one lit cube and two spheres: six objects in three draws.
  EXPECT_EQ(offscreen->renderer().stats().instances, 6);
}

}  // namespace
}  // namespace tarmac
