/*
 * Queues triangles on the CPU and turns them into GL draw calls in one pass. Quads pass through
 * Triangles into AddTriangles, while Vertices and Indices split the same work so that several runs
 * can share one block; both routes append to the shared vertex and index arrays and extend a
 * command from CommandFor. A frame goes Begin, queueing, Flush, and queueing needs no GL context.
 * Flush creates the GPU objects on first real use, uploads both arrays whole, and issues one draw
 * per command that is visible, in queue order.
 */
#include "platform/render/canvas_2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/gl.h"

namespace tarmac {

namespace {

// Maps pixels from the top-left to clip space, flipping y. On an 800 by 600 screen, (0, 0) becomes
// (-1, 1) and (800, 600) becomes (1, -1).
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUV); }
)";

// Clamping comes before the cast, so values outside 0 to 1 saturate instead of wrapping round in
// the byte.
std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Red lands in the lowest byte: {1, 0.5, 0, 1} gives channels 255, 128, 0, 255 and packs to
// 0xFF0080FF. On a little-endian machine the bytes lie in memory as R, G, B, A, the order the
// colour attribute reads.
std::uint32_t PackColor(Color c) {
  return static_cast<std::uint32_t>(Channel(c.r)) | static_cast<std::uint32_t>(Channel(c.g)) << 8 |
         static_cast<std::uint32_t>(Channel(c.b)) << 16 | static_cast<std::uint32_t>(Channel(c.a)) << 24;
}

// The names stay 0 until EnsureGpu succeeds, so a canvas that never drew makes no GL calls here.
// One that did needs its context current.
Canvas2D::~Canvas2D() {
  if (program_) glDeleteProgram(program_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

void Canvas2D::Begin(int width, int height) {
  width_ = width;
  height_ = height;
  // FullClip reads width_ and height_, so they must be set first.
  clip_ = FullClip();
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

// Compares only with the last command: merging with an earlier one would change the painting order
// of overlapping shapes. A new command starts at the present end of indices_, so callers must ask
// for it before they append their indices.
Canvas2D::Command& Canvas2D::CommandFor(unsigned texture, const Rect2D& clip) {
  if (!commands_.empty()) {
    Command& last = commands_.back();
    if (last.texture == texture && last.clip.x == clip.x && last.clip.y == clip.y && last.clip.width == clip.width &&
        last.clip.height == clip.height)
      return last;
  }
  commands_.push_back({texture, clip, static_cast<std::uint32_t>(indices_.size()), 0});
  return commands_.back();
}

template <class Index>
void Canvas2D::AddTriangles(const Vertex2D* vertices, int vertexCount, const Index* indices, int indexCount,
                            unsigned texture, const Rect2D& clip) {
  // Nothing is queued for an empty list or clip, so no command or unused vertices are left behind.
  if (vertexCount <= 0 || indexCount <= 0 || clip.width <= 0 || clip.height <= 0) return;
  Command& cmd = CommandFor(texture, clip);
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  // Indices count from the caller's own first vertex; adding base moves them into the shared
  // array. With 10 vertices already queued, 0, 1, 2 become 10, 11, 12.
  for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
  cmd.count += static_cast<std::uint32_t>(indexCount);
}

void Canvas2D::Triangles(const Vertex2D* vertices, int vertexCount, const std::uint32_t* indices, int indexCount,
                         unsigned texture, const Rect2D& clip) {
  AddTriangles(vertices, vertexCount, indices, indexCount, texture, clip);
}

void Canvas2D::Triangles(const Vertex2D* vertices, int vertexCount, const std::uint16_t* indices, int indexCount,
                         unsigned texture, const Rect2D& clip) {
  AddTriangles(vertices, vertexCount, indices, indexCount, texture, clip);
}

// The returned base holds only until the next Begin or Flush, which empty the array. Vertices
// alone draw nothing; Indices must refer to them.
std::uint32_t Canvas2D::Vertices(const Vertex2D* vertices, int vertexCount) {
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  if (vertexCount > 0) vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  return base;
}

void Canvas2D::Indices(std::uint32_t base, const std::uint16_t* indices, int indexCount, unsigned texture,
                       const Rect2D& clip) {
  if (indexCount <= 0 || clip.width <= 0 || clip.height <= 0) return;
  Command& cmd = CommandFor(texture, clip);
  for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
  cmd.count += static_cast<std::uint32_t>(indexCount);
}

void Canvas2D::QuadClipped(const Rect2D& r, std::uint32_t color, unsigned texture, Vector2 uv0, Vector2 uv1,
                           const Rect2D& clip) {
  const Vertex2D v[4] = {{r.x, r.y, uv0.x, uv0.y, color},
                         {r.x + r.width, r.y, uv1.x, uv0.y, color},
                         {r.x + r.width, r.y + r.height, uv1.x, uv1.y, color},
                         {r.x, r.y + r.height, uv0.x, uv1.y, color}};
  // Two triangles share the diagonal from top-left (0) to bottom-right (2).
  const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  Triangles(v, 4, idx, 6, texture, clip);
}

void Canvas2D::Quad(const Rect2D& r, Color color, unsigned texture, Vector2 uv0, Vector2 uv1) {
  QuadClipped(r, PackColor(color), texture, uv0, uv1, clip_);
}

bool Canvas2D::EnsureGpu() {
  if (program_) return true;
  // A failed build is remembered, so the shaders are not compiled again on each Flush.
  if (gpuFailed_) return false;
  std::string error;
  program_ = gl::BuildProgram(kVertex, kFragment, &error);
  if (!program_) {
    gpuFailed_ = true;
    return false;
  }
  screenLocation_ = glGetUniformLocation(program_, "uScreen");
  textureLocation_ = glGetUniformLocation(program_, "uTexture");
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The vertex array records this index buffer binding, so it must be bound while the vertex array
  // is. Flush relies on it and binds only the vertex buffer again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex2D));
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex2D, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex2D, u)));
  // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
  glBindVertexArray(0);
  return true;
}

void Canvas2D::Flush(unsigned whiteTexture) {
  // EnsureGpu comes last, so an empty batch or frame creates no GPU objects. The batch is dropped
  // even when it cannot be drawn, which keeps it from growing frame after frame.
  if (commands_.empty() || width_ <= 0 || height_ <= 0 || !EnsureGpu()) {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    return;
  }
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up in the target: 0.5 drawn over 0.5 leaves
  // 0.5 + 0.5 * 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(program_);
  glUniform2f(screenLocation_, static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(textureLocation_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertexArray_);

  const auto vBytes = static_cast<long>(vertices_.size() * sizeof(Vertex2D));
  const auto iBytes = static_cast<long>(indices_.size() * sizeof(std::uint32_t));
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  if (vBytes > vertexCapacity_) {
    // At least doubling keeps reallocations rare: from 1000 bytes, a need of 1200 allocates 2000
    // and a need of 5000 allocates 5000.
    vertexCapacity_ = std::max(vBytes, vertexCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, vertexCapacity_, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, vBytes, vertices_.data());
  if (iBytes > indexCapacity_) {
    indexCapacity_ = std::max(iBytes, indexCapacity_ * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, iBytes, indices_.data());

  for (const Command& c : commands_) {
    if (c.count == 0) continue;
    // Scissor boxes count from the bottom-left.
    int x0 = static_cast<int>(std::floor(std::max(0.0f, c.clip.x)));
    int y0 = static_cast<int>(std::floor(std::max(0.0f, c.clip.y)));
    // The left and top edges round down and the right and bottom round up, so partly covered
    // pixels stay inside the clip.
    int x1 = static_cast<int>(std::ceil(std::min(static_cast<float>(width_), c.clip.x + c.clip.width)));
    int y1 = static_cast<int>(std::ceil(std::min(static_cast<float>(height_), c.clip.y + c.clip.height)));
    if (x1 <= x0 || y1 <= y0) continue;
    // In a frame 720 high, a clip from y 10 to 110 becomes a box starting at 720 - 110 = 610, 100
    // high.
    glScissor(x0, height_ - y1, x1 - x0, y1 - y0);
    glBindTexture(GL_TEXTURE_2D, c.texture ? c.texture : whiteTexture);
    // With an index buffer bound, the pointer argument is a byte offset: firstIndex 6 starts at
    // byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  // glClear obeys the depth mask, so leaving it off would stop later depth clears.
  glDepthMask(GL_TRUE);
  commands_.clear();
  vertices_.clear();
  indices_.clear();
}

}  // namespace tarmac
