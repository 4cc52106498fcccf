/*
 * Draws the scene through the cameras, then the overlay layers, into the render target if one is
 * set and otherwise into the window's framebuffer. RenderCamera collects visible meshes into
 * draws, sorts them, packs them into one instance buffer and issues them in batches: opaque
 * meshes, then lines, text and debug shapes, then blended meshes. The first drawing call of a
 * frame opens it and PresentFrame closes it, so both are needed for the target binding and the
 * statistics to start afresh. GPU copies of meshes and textures live in caches that PresentFrame
 * sweeps from time to time.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <tuple>

#include "platform/render/builtin_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/camera_views.h"
#include "platform/render/canvas_2d.h"
#include "platform/render/curved_world.h"
#include "platform/render/fog.h"
#include "platform/render/font.h"
#include "platform/render/gl.h"
#include "platform/render/light.h"
#include "platform/render/point_light.h"
#include "platform/render/line_geometry.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_cache.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_target.h"
#include "platform/render/text_layout.h"
#include "platform/render/texture_cache.h"
#include "platform/render/world_shader.h"
#include "platform/render/text_mesh.h"

namespace tarmac {

namespace {

// Caches are swept for destroyed meshes and textures this often.
constexpr long kCollectEveryFrames = 120;
// Opaque materials drop fragments of textures that are this transparent (cut-outs).
constexpr float kAlphaCutoff = 0.5f;

// One visible mesh of the current camera pass. The mesh pointer and texture name are borrowed from
// the renderer's caches, and the lists holding these are refilled by each RenderCamera call, so
// neither may be kept beyond the pass.
struct Draw {
  const GpuMesh* mesh = nullptr;
  Matrix4x4 modelView;
  Color color;
  unsigned texture = 0;
  bool lit = true;
  float depth = 0;  // view depth of the bounds' centre, for sorting blended draws
};

// The upper-left 3x3 of the inverse transpose: normals stay perpendicular under scaling.
void NormalMatrix(const Matrix4x4& mv, float out[9]) {
  // Written column by column, the order in which DrawBatch hands the three columns to the shader.
  Matrix4x4 it = mv.inverse().transpose();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = it(r, c);
}

// What the world shader reads per instance, in its attribute order.
struct Instance {
  float modelView[16];
  float normalMatrix[9];
  float color[4];
};

// Costs a matrix inverse for each instance, which is why it runs only for draws that survived
// culling.
Instance InstanceOf(const Matrix4x4& modelView, const Color& color) {
  Instance i;
  for (int k = 0; k < 16; ++k) i.modelView[k] = modelView.m[k];
  NormalMatrix(modelView, i.normalMatrix);
  i.color[0] = color.r, i.color[1] = color.g, i.color[2] = color.b, i.color[3] = color.a;
  return i;
}

// Draws of one mesh with one texture and one lighting switch, one after another in the
// instance buffer: a single instanced draw.
struct Batch {
  const GpuMesh* mesh;
  unsigned texture;
  bool lit;
  int first, count;
};

// Compares the same three values the opaque sort orders by. A new piece of per-batch state has to
// be added to both, or draws that differ in it would be merged, or equal ones left scattered.
bool SameState(const Draw& a, const Draw& b) { return a.mesh == b.mesh && a.texture == b.texture && a.lit == b.lit; }

// The columns' lengths are the scales along the three axes. A scale of (1, 3, 2) gives 3, so a
// bounding sphere multiplied by it still encloses a mesh that is stretched unevenly.
float MaxAxisScale(const Matrix4x4& m) {
  float best = 0;
  for (int c = 0; c < 3; ++c) best = std::max(best, m.GetColumn(c).xyz().magnitude());
  return best;
}

}  // namespace

// The GL objects and scratch lists behind the renderer. The lists are cleared rather than freed
// between cameras, so their memory is reused. Both capacities are in bytes, not elements, and the
// GL names stay 0 until the first draw that needs them.
struct Renderer::Impl {
  WorldShader shader;
  unsigned lineArray = 0, lineBuffer = 0;
  long lineCapacity = 0;
  unsigned instanceBuffer = 0;
  long instanceCapacity = 0;
  std::vector<Draw> opaque, blended;
  std::vector<Instance> instances;
  std::vector<Batch> opaqueBatches, blendedBatches;
  std::vector<ColoredVertex> lineScratch;
  bool cameraDrew = false;

  ~Impl() {
    shader.Release();
    if (lineArray) glDeleteVertexArrays(1, &lineArray);
    if (lineBuffer) glDeleteBuffers(1, &lineBuffer);
    if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
  }

  // The draws, in order, into the instance list; neighbours of one state become one batch.
  void Gather(const std::vector<Draw>& draws, std::vector<Batch>& batches) {
    // Batches index into the shared instance list, so opaque and blended draws can be gathered one
    // after the other. States A, A, B after 10 earlier instances give a batch with first 10 and
    // count 2, then one with first 12 and count 1. Order is kept: A, B, A makes three batches,
    // which blending depends on.
    batches.clear();
    for (std::size_t k = 0; k < draws.size(); ++k) {
      const Draw& d = draws[k];
      if (k == 0 || !SameState(draws[k - 1], d))
        batches.push_back({d.mesh, d.texture, d.lit, static_cast<int>(instances.size()), 0});
      instances.push_back(InstanceOf(d.modelView, d.color));
      ++batches.back().count;
    }
  }

  // The frame's instances into their buffer, in one upload.
  void UploadInstances() {
    // With no instances there are no batches either, so DrawBatch is not reached with a buffer
    // that was never made.
    if (instances.empty()) return;
    if (!instanceBuffer) glGenBuffers(1, &instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto bytes = static_cast<long>(instances.size() * sizeof(Instance));
    if (bytes > instanceCapacity) {
      // Growth at least doubles, so a slowly growing scene does not reallocate each frame: from
      // 1000 bytes, a need for 1200 gives 2000, and a need for 5000 gives 5000. Reallocating
      // discards the old contents, so the upload below always writes the list from its start.
      instanceCapacity = std::max(bytes, instanceCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
  }

  // Expects the world shader in use and the instances uploaded. It leaves the mesh's array object
  // and the batch's texture bound, so code that follows must bind its own.
  void DrawBatch(const Batch& b, const WorldShader& s, RenderStats& stats) {
    glUniform1i(s.lit, b.lit ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glBindVertexArray(b.mesh->vertexArray);
    // The mesh's array object keeps where its instances are; they move from batch to batch.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // The instanced draw counts from instance 0, so the batch's start goes into the attribute
    // pointers instead. An Instance is 29 floats, or 116 bytes: a batch with first 5 starts
    // reading at byte 580.
    const std::size_t base = static_cast<std::size_t>(b.first) * sizeof(Instance);
    auto slot = [&](unsigned location, int size, std::size_t offset) {
      glEnableVertexAttribArray(location);
      glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offset));
      // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
      glVertexAttribDivisor(location, 1);
    };
    // An attribute slot holds at most four floats, so the matrices are fed as columns: four of 16
    // bytes, then three of 12.
    for (unsigned c = 0; c < 4; ++c) slot(kAttribInstanceModelView + c, 4, offsetof(Instance, modelView) + c * 16);
    for (unsigned c = 0; c < 3; ++c) slot(kAttribInstanceNormalMatrix + c, 3, offsetof(Instance, normalMatrix) + c * 12);
    slot(kAttribInstanceColor, 4, offsetof(Instance, color));
    glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
    ++stats.drawCalls;
    stats.instances += b.count;
    stats.triangles += static_cast<long>(b.mesh->indexCount / 3) * b.count;
  }

  // Geometry without instance arrays (lines, text, debug lines) reads these constants.
  static void ConstantInstance(const Matrix4x4& modelView) {
    // White leaves the vertices' own colours as they are. The values reach only array objects that
    // do not enable the instance slots, as lineArray does not.
    const Instance i = InstanceOf(modelView, Color::white());
    for (unsigned c = 0; c < 4; ++c) glVertexAttrib4fv(kAttribInstanceModelView + c, i.modelView + c * 4);
    for (unsigned c = 0; c < 3; ++c) glVertexAttrib3fv(kAttribInstanceNormalMatrix + c, i.normalMatrix + c * 3);
    glVertexAttrib4fv(kAttribInstanceColor, i.color);
  }

  // Draws a list of coloured vertices through one shared buffer, overwritten by each call, with
  // the texture and uniforms the caller has set. Unbinds the array object afterwards so that later
  // buffer or attribute calls cannot change it.
  void DrawColored(const std::vector<ColoredVertex>& v, GLenum mode, RenderStats& stats) {
    if (v.empty()) return;
    // The attribute layout is recorded once. It stays valid when the buffer grows, because
    // glBufferData gives new storage to the same buffer name.
    if (!lineArray) {
      glGenVertexArrays(1, &lineArray);
      glGenBuffers(1, &lineBuffer);
      glBindVertexArray(lineArray);
      glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
      const auto stride = static_cast<GLsizei>(sizeof(ColoredVertex));
      glEnableVertexAttribArray(kAttribPosition);
      glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(ColoredVertex, position)));
      glEnableVertexAttribArray(kAttribColor);
      glVertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(ColoredVertex, color)));
      glEnableVertexAttribArray(kAttribUV);
      glVertexAttribPointer(kAttribUV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(ColoredVertex, uv)));
    }
    glBindVertexArray(lineArray);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    const auto bytes = static_cast<long>(v.size() * sizeof(ColoredVertex));
    if (bytes > lineCapacity) {
      lineCapacity = std::max(bytes, lineCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, lineCapacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(v.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
  }
};

// Needs a current GL context, since the shader is built here. A failed build is logged and leaves
// ok_ false, after which RenderCamera and RenderOverlay return without drawing.
Renderer::Renderer(Engine& engine)
    : engine_(engine),
      impl_(std::make_unique<Impl>()),
      meshes_(std::make_unique<MeshCache>()),
      textures_(std::make_unique<TextureCache>()),
      canvas_(std::make_unique<Canvas2D>()) {
  std::string error;
  ok_ = impl_->shader.Build(&error);
  if (!ok_) engine_.log.Error("Renderer: the world shader failed to build: " + error);
}

// Must run while the GL context is still current. The font textures are bare names with no owner
// of their own, so they are deleted by hand.
Renderer::~Renderer() {
  for (unsigned t : fontTextures_)
    if (t) glDeleteTextures(1, &t);
  overlays_.clear();
  canvas_.reset();
  impl_.reset();
  meshes_.reset();
  textures_.reset();
}

// A target takes precedence over the screen, so viewport and canvas follow the size of whatever is
// being drawn into.
int Renderer::frameWidth() const { return target_ ? target_->width() : engine_.screen.width; }
int Renderer::frameHeight() const { return target_ ? target_->height() : engine_.screen.height; }

// The renderer owns the layer. The returned pointer stays good when the list grows, because the
// list holds pointers to the layers. Layers draw in the order they were added, so later ones come
// out on top.
OverlayLayer* Renderer::AddOverlay(std::unique_ptr<OverlayLayer> layer) {
  overlays_.push_back(std::move(layer));
  return overlays_.back().get();
}

// Called by every pass but acts only on the first of a frame. Later cameras therefore add to the
// same picture and the same statistics until PresentFrame clears frameOpen_.
void Renderer::BeginTargetFrame() {
  if (frameOpen_) return;
  frameOpen_ = true;
  impl_->cameraDrew = false;
  stats_ = {};
  if (target_) target_->Bind();
  else glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, frameWidth(), frameHeight());
}

void Renderer::RenderCamera(Camera& camera) { RenderCamera(camera, camera.verticalFieldOfView()); }

// The angle given here, in degrees, only decides which meshes are culled; the picture's projection
// still comes from the camera. An angle wider than the camera's keeps more meshes, a narrower one
// drops meshes at the edges.
void Renderer::RenderCamera(Camera& camera, float cullingVerticalFieldOfView) {
  if (!ok_ || frameWidth() <= 0 || frameHeight() <= 0) return;
  BeginTargetFrame();
  Impl& im = *impl_;
  im.cameraDrew = true;
  ++stats_.cameras;
  auto since = [](auto start) { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  const auto prepareStart = std::chrono::steady_clock::now();

  glViewport(0, 0, frameWidth(), frameHeight());
  // Clearing depth obeys the depth mask, so writing has to be on before glClear.
  glDepthMask(GL_TRUE);
  if (camera.clearFlags == CameraClearFlags::SolidColor) {
    const Color& bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clearFlags == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  const Matrix4x4 view = camera.worldToCameraMatrix();
  const Matrix4x4 projection = camera.projectionMatrix();
  const WorldCurve curve = WorldCurve::FromGlobals(engine_);
  // Tangents of the half angles: at depth z the view reaches z * tanX to each side and z * tanY up
  // and down. The secants turn a sideways overshoot into a distance at right angles to the slanted
  // side plane.
  const float tanY = std::tan(cullingVerticalFieldOfView * 0.5f * Mathf::kDeg2Rad);
  const float tanX = tanY * camera.aspect();
  const float secX = std::sqrt(1 + tanX * tanX), secY = std::sqrt(1 + tanY * tanY);

  // Bounding-sphere test against the view volume; the bend can carry far geometry back into
  // view, so far spheres grow by the most the curve moves them.
  auto visible = [&](Vector3 c, float r) {
    // With dist 60 and curvatures 0.001 and 0, a sphere at depth 90 with radius 10 reaches 40 past
    // the start of the bend, so its radius grows by 0.001 * 40 * 40 = 1.6.
    if (!curve.IsFlat()) {
      float d = std::max(0.0f, c.z + r - curve.dist);
      r += (std::abs(curve.curvatureX) + std::abs(curve.curvatureY)) * d * d;
    }
    if (c.z + r < camera.nearClipPlane || c.z - r > camera.farClipPlane) return false;
    // Distance from the side plane, one test for left and right through the absolute value. With
    // tanX 1, a centre at x 10 and depth 4 lies (10 - 4) / 1.414 = 4.24 outside, so a radius of 5
    // is kept and one of 4 is culled.
    if ((std::abs(c.x) - c.z * tanX) / secX > r) return false;
    if ((std::abs(c.y) - c.z * tanY) / secY > r) return false;
    return true;
  };

  im.opaque.clear();
  im.blended.clear();
  for (MeshRenderer* r : engine_.ComponentsOfType<MeshRenderer>()) {
    if (!r->enabled()) continue;
    const int layer = r->gameObject().layer;
    // A layer outside 0 to 31 has no bit in the mask, so such objects are drawn by every camera.
    // Lines and text follow the same rule.
    if (layer >= 0 && layer < 32 && !(camera.cullingMask & (1 << layer))) continue;
    auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || !IsSet(filter->mesh)) continue;
    const Mesh& mesh = *filter->mesh;
    Draw d;
    d.modelView = view * r->transform().localToWorldMatrix();
    const Bounds& b = mesh.bounds();
    Vector3 centre = d.modelView.MultiplyPoint3x4(b.center);
    // The sphere's radius is the half diagonal of the bounds times the largest scale: extents (1,
    // 2, 2) at scale 2 give 3 * 2 = 6.
    if (!visible(centre, b.extents.magnitude() * MaxAxisScale(d.modelView))) {
      ++stats_.culled;
      continue;
    }
    d.mesh = meshes_->Get(mesh);
    if (!d.mesh) continue;
    const Material* material = r->material.get();
    // A material, when there is one, replaces the renderer's own colour, texture and lighting
    // switch together; the two are not mixed.
    d.color = material ? material->color : r->color;
    d.texture = textures_->Get(material ? material->texture.get() : r->texture.get());
    d.lit = material ? material->lit : r->lit;
    d.depth = centre.z;
    (d.color.a < 1 ? im.blended : im.opaque).push_back(d);
  }
  // Farthest first, since blending depends on what is already in the picture. Being stable, the
  // sort keeps draws of equal depth in the order they were collected, so they do not swap from
  // frame to frame.
  std::stable_sort(im.blended.begin(), im.blended.end(), [](const Draw& a, const Draw& b) { return a.depth > b.depth; });
  // Opaque draws in any order give the same picture (the depth test decides): those of one
  // mesh, texture and lighting go together and draw as one.
  std::stable_sort(im.opaque.begin(), im.opaque.end(), [](const Draw& a, const Draw& b) {
    return std::tie(a.mesh, a.texture, a.lit) < std::tie(b.mesh, b.texture, b.lit);
  });
  // Cleared once for both lists: the batches of each hold positions in this one list, which must
  // stay in place until the last blended batch is drawn.
  im.instances.clear();
  im.Gather(im.opaque, im.opaqueBatches);
  im.Gather(im.blended, im.blendedBatches);
  stats_.prepareSeconds += since(prepareStart);

  const WorldShader& s = im.shader;
  glUseProgram(s.program);
  glUniformMatrix4fv(s.projection, 1, GL_FALSE, projection.m);
  glUniform3f(s.curve, curve.curvatureX, curve.curvatureY, curve.dist);
  glUniform1i(s.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  // Only the first enabled light counts as the directional one; others are ignored.
  Light* light = nullptr;
  for (Light* l : engine_.ComponentsOfType<Light>())
    if (l->enabled()) {
      light = l;
      break;
    }
  if (light) {
    // The shader gets the direction towards the light, the reverse of where it points, in view
    // space like the normals.
    Vector3 toLight = Vector3::Normalize(view.MultiplyVector(-light->transform().forward()));
    Color lc = light->color * light->intensity;
    glUniform3f(s.lightDirection, toLight.x, toLight.y, toLight.z);
    glUniform3f(s.lightColor, lc.r, lc.g, lc.b);
  } else {
    // Without a light its colour is black, so the direction has no effect and the ambient light
    // remains, at full scale. The lamps stay off too, since their switch is on the light.
    glUniform3f(s.lightDirection, 0, 0, -1);
    glUniform3f(s.lightColor, 0, 0, 0);
  }
  const Color amb = Light::ambientLight * (light ? light->ambientScale : 1.0f);
  glUniform3f(s.ambient, amb.r, amb.g, amb.b);
  ApplyFog(engine_, s);
  {
    // The lamps nearest the road ahead: a point some way in front of the camera.
    const Transform& eye = camera.transform();
    ApplyPointLights(LampsToDraw(engine_, light && light->lampsLit, eye.position() + eye.forward() * 15.0f), view, s);
  }
  // Values the shader sees for arrays a mesh does not have.
  glVertexAttrib3f(kAttribNormal, 0, 0, 0);
  // These are context state, not part of an array object, so one setting serves each mesh that
  // lacks the array. White leaves the instance colour unchanged.
  glVertexAttrib2f(kAttribUV, 0, 0);
  glVertexAttrib4f(kAttribColor, 1, 1, 1, 1);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the engine's fronts are clockwise, and the projection keeps x and y
  glDisable(GL_BLEND);

  glUniform1f(s.alphaCutoff, kAlphaCutoff);
  im.UploadInstances();
  for (const Batch& b : im.opaqueBatches) im.DrawBatch(b, s, stats_);

  // Flat geometry: lines and debug shapes, unlit, untextured, seen from both sides.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  // Lines, text and debug lines are built in world space, so the view matrix alone is their
  // model-view matrix.
  Impl::ConstantInstance(view);
  glUniform1i(s.lit, 0);
  // The cutoff stays at 0 for the rest of the pass, blended meshes included, so that faint
  // fragments are blended rather than dropped.
  glUniform1f(s.alphaCutoff, 0.0f);
  glBindTexture(GL_TEXTURE_2D, textures_->White());
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque picture stays opaque: half-transparent over alpha
  // 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75. It matters
  // for frames read back with their alpha.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const auto linesStart = std::chrono::steady_clock::now();
  im.lineScratch.clear();
  const Vector3 eye = camera.transform().position();
  for (LineRenderer* line : engine_.ComponentsOfType<LineRenderer>()) {
    if (!line->enabled() || line->positions.size() < 2) continue;
    const int layer = line->gameObject().layer;
    if (layer >= 0 && layer < 32 && !(camera.cullingMask & (1 << layer))) continue;
    const Color tint = line->material ? line->material->color : Color::white();
    const Color startColor = line->startColor * tint, endColor = line->endColor * tint;
    if (line->useWorldSpace) {
      BuildLineStrip(line->positions, line->startWidth, line->endWidth, startColor, endColor, eye, im.lineScratch);
    } else {
      // Local points are moved to world space first, because the strip is built against the eye's
      // world position and shares one draw with all other lines.
      std::vector<Vector3> world;
      world.reserve(line->positions.size());
      for (const Vector3& p : line->positions) world.push_back(line->transform().TransformPoint(p));
      BuildLineStrip(world, line->startWidth, line->endWidth, startColor, endColor, eye, im.lineScratch);
    }
  }
  stats_.prepareSeconds += since(linesStart);
  im.DrawColored(im.lineScratch, GL_TRIANGLES, stats_);

  // Text in the world, in the font's atlas; its quads face -forward like any quad.
  const auto textStart = std::chrono::steady_clock::now();
  im.lineScratch.clear();
  std::shared_ptr<Font> font = Font::Default(nullptr);
  if (font) {
    for (TextMesh* t : engine_.ComponentsOfType<TextMesh>()) {
      if (t->text.empty() || t->characterSize <= 0) continue;
      const int layer = t->gameObject().layer;
      if (layer >= 0 && layer < 32 && !(camera.cullingMask & (1 << layer))) continue;
      const float size = font->bake(font->largeBake()).size;
      // Makes one line of text characterSize units high whatever size the font was baked at. With
      // characterSize 0.5 and a line height of 40, the scale is 0.0125 and a glyph 20 high becomes
      // 0.25 units.
      const float scale = t->characterSize / font->LineHeight(size);
      const TextLayout layout = LayOutText(*font, t->text, size, {}, t->anchor, false);
      const Matrix4x4& m = t->transform().localToWorldMatrix();
      for (const GlyphQuad& q : layout.glyphs) {
        auto corner = [&](float x, float y, float u, float v) {
          im.lineScratch.push_back({m.MultiplyPoint3x4({x * scale, -y * scale, 0}), t->color, {u, 1 - v}});
        };
        const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.width, y1 = q.rect.y + q.rect.height;
        corner(x0, y0, q.uv0.x, q.uv0.y);
        corner(x1, y0, q.uv1.x, q.uv0.y);
        corner(x1, y1, q.uv1.x, q.uv1.y);
        corner(x0, y0, q.uv0.x, q.uv0.y);
        corner(x1, y1, q.uv1.x, q.uv1.y);
        corner(x0, y1, q.uv0.x, q.uv1.y);
      }
    }
  }
  stats_.prepareSeconds += since(textStart);
  // Vertices exist only if the font was loaded, so testing the list first also guards the use of
  // font.
  if (!im.lineScratch.empty() && FontTexture(font->largeBake())) {
    glBindTexture(GL_TEXTURE_2D, FontTexture(font->largeBake()));
    im.DrawColored(im.lineScratch, GL_TRIANGLES, stats_);
    // DrawColored binds no texture itself, so white has to be back before the debug lines are
    // drawn.
    glBindTexture(GL_TEXTURE_2D, textures_->White());
  }

  if (drawDebugShapes) {
    im.lineScratch.clear();
    BuildDebugLines(engine_.debug.Shapes(), im.lineScratch);
    im.DrawColored(im.lineScratch, GL_LINES, stats_);
    glEnable(GL_CULL_FACE);
    if (auto sphere = BuiltinMesh("sphere")) {
      if (const GpuMesh* gm = meshes_->Get(*sphere)) {
        // The spheres after the frame's other instances, all in one batch.
        Batch spheres{gm, textures_->White(), false, static_cast<int>(im.instances.size()), 0};
        for (const DebugShape& shape : engine_.debug.Shapes()) {
          if (shape.kind != DebugShape::Kind::Sphere) continue;
          // The scale is the diameter, as for a sphere mesh one unit across: a radius of 3 gives a
          // scale of 6.
          const Matrix4x4 mv =
              view * Matrix4x4::TRS(shape.a, Quaternion::identity(), Vector3::one() * (shape.radius * 2));
          im.instances.push_back(InstanceOf(mv, shape.color));
          ++spheres.count;
        }
        if (spheres.count > 0) {
          // Sends the whole list again, not just the spheres, because growing the buffer loses its
          // contents. The earlier instances keep their places, so the blended batches below still
          // find theirs.
          im.UploadInstances();
          im.DrawBatch(spheres, s, stats_);
        }
      }
    }
  }

  // Blended meshes last, farthest first, testing depth without writing it.
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  for (const Batch& b : im.blendedBatches) im.DrawBatch(b, s, stats_);
  // The mask must be left on: the depth clear in RenderOverlay does not set it and would otherwise
  // do nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Runs after the cameras, on top of their picture. The black clear comes before the check for
// layers, so a frame with neither camera nor overlay still ends up black.
void Renderer::RenderOverlay() {
  if (!ok_) return;
  BeginTargetFrame();
  if (!impl_->cameraDrew) {
    // Nothing drew the world this frame: start from black rather than last frame's leftovers.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (overlays_.empty()) return;
  const auto start = std::chrono::steady_clock::now();
  canvas_->Begin(frameWidth(), frameHeight());
  for (auto& layer : overlays_) layer->Draw(*this, *canvas_);
  stats_.prepareSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  canvas_->Flush(textures_->White());
}

// Closes the frame and keeps its statistics in lastStats_, since stats_ is reset when the next one
// opens. It does not swap any buffers itself. The caches are swept here, on frames 120, 240 and so
// on, when no draw list is in use.
void Renderer::PresentFrame() {
  frameOpen_ = false;
  lastStats_ = stats_;
  if (++framesDrawn_ % kCollectEveryFrames == 0) {
    meshes_->Collect();
    textures_->Collect();
  }
}

// Returns the texture of one baked font size, made on first use and kept, or 0 if there is none. A
// font that fails to load is remembered, so the error is logged once and not on every frame.
unsigned Renderer::FontTexture(int bake) {
  if (fontFailed_) return 0;
  std::string error;
  std::shared_ptr<Font> font = Font::Default(&error);
  if (!font) {
    fontFailed_ = true;
    engine_.log.Error("Renderer: text cannot be drawn: " + error);
    return 0;
  }
  if (bake < 0 || bake >= font->bakeCount()) return 0;
  if (fontTextures_.size() < static_cast<std::size_t>(font->bakeCount()))
    fontTextures_.resize(static_cast<std::size_t>(font->bakeCount()), 0);
  // A reference into the list, so the name generated below is stored for the next call. The list
  // is resized before this, as growing it later would leave the reference dangling.
  unsigned& name = fontTextures_[static_cast<std::size_t>(bake)];
  if (name) return name;
  const Font::Bake& b = font->bake(bake);
  // White with the glyph coverage as alpha, so the text colour tints it.
  std::vector<std::uint8_t> rgba(b.atlas.size() * 4, 255);
  // Only the fourth byte of each pixel changes: a coverage of 128 becomes 255, 255, 255, 128.
  for (std::size_t i = 0; i < b.atlas.size(); ++i) rgba[i * 4 + 3] = b.atlas[i];
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, b.width, b.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // Glyphs drawn smaller than baked: mipmaps keep them from shimmering.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return name;
}

// Gives up the GL objects while the context is still current. Names are cleared and Impl is
// replaced by an empty one, so the destructor does not delete them a second time. With ok_ false,
// RenderCamera and RenderOverlay do nothing from here on.
void Renderer::ReleaseGpu() {
  for (unsigned t : fontTextures_)
    if (t) glDeleteTextures(1, &t);
  fontTextures_.clear();
  for (auto& layer : overlays_) layer->ReleaseGpu();
  meshes_->Clear();
  textures_->Clear();
  canvas_ = std::make_unique<Canvas2D>();
  impl_ = std::make_unique<Impl>();
  ok_ = false;
}

void Renderer::RenderAll() {
  // Loops over a copy of the list, so that cameras added or removed while one is being viewed
  // cannot upset the iteration. The copy may then hold a camera destroyed in the meantime, hence
  // the check before use.
  for (Camera* cam : std::vector(engine_.ComponentsOfType<Camera>()))
    if (!cam->IsDestroyed() && cam->enabled()) CameraViews::View(engine_, *cam, this);
  RenderOverlay();
  PresentFrame();
}

}  // namespace tarmac
