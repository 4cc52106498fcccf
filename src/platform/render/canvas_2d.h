#pragma once
// Canvas2D: the overlay's batch of flat, textured, coloured triangles in pixels from the top-left
// of the frame. The UI and the immediate-mode GUI queue into it; Flush draws the whole batch
// with alpha blending, merging neighbouring runs that share a texture and clip rectangle.
#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace tarmac {

struct Vertex2D {
  float x = 0, y = 0;  // pixels from the top-left
  float u = 0, v = 0;
  std::uint32_t color = 0xffffffff;  // RGBA8, red in the lowest byte
};

struct Rect2D {
  float x = 0, y = 0, width = 0, height = 0;  // from the top-left
  bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

std::uint32_t PackColor(Color c);

class Canvas2D {
 public:
  Canvas2D() = default;
  ~Canvas2D();
  Canvas2D(const Canvas2D&) = delete;
  Canvas2D& operator=(const Canvas2D&) = delete;

  // Starts a batch for a frame of this size; whatever was queued and not flushed is dropped.
  void Begin(int width, int height);
  // Triangles with indices into `vertices`; `texture` is a GL texture name (0: plain colour).
  void Triangles(const Vertex2D* vertices, int vertexCount, const std::uint32_t* indices, int indexCount,
                 unsigned texture, const Rect2D& clip);
  void Triangles(const Vertex2D* vertices, int vertexCount, const std::uint16_t* indices, int indexCount,
                 unsigned texture, const Rect2D& clip);
  // A block of vertices shared by several index runs (the GUI's draw lists): the index of its
  // first vertex, to pass to Indices.
  std::uint32_t Vertices(const Vertex2D* vertices, int vertexCount);
  void Indices(std::uint32_t base, const std::uint16_t* indices, int indexCount, unsigned texture, const Rect2D& clip);
  // A rectangle with texture coordinates from uv0 (top-left) to uv1 (bottom-right).
  void Quad(const Rect2D& r, Color color, unsigned texture = 0, Vector2 uv0 = {0, 0}, Vector2 uv1 = {1, 1});
  void QuadClipped(const Rect2D& r, std::uint32_t color, unsigned texture, Vector2 uv0, Vector2 uv1, const Rect2D& clip);
  // Everything clips to this until changed; the whole frame by default.
  void SetClip(const Rect2D& clip) { clip_ = clip; }
  Rect2D FullClip() const { return {0, 0, static_cast<float>(width_), static_cast<float>(height_)}; }

  // Draws the batch into the bound framebuffer, then empties it. Needs a current GL context.
  void Flush(unsigned whiteTexture);

  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t queuedVertices() const { return vertices_.size(); }
  std::size_t queuedCommands() const { return commands_.size(); }

 private:
  struct Command {
    unsigned texture = 0;
    Rect2D clip;
    std::uint32_t firstIndex = 0;
    std::uint32_t count = 0;
  };
  Command& CommandFor(unsigned texture, const Rect2D& clip);
  template <class Index>
  void AddTriangles(const Vertex2D* vertices, int vertexCount, const Index* indices, int indexCount, unsigned texture,
                    const Rect2D& clip);
  bool EnsureGpu();

  int width_ = 0, height_ = 0;
  Rect2D clip_;
  std::vector<Vertex2D> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Command> commands_;
  unsigned program_ = 0, vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  int screenLocation_ = -1, textureLocation_ = -1;
  long vertexCapacity_ = 0, indexCapacity_ = 0;
  bool gpuFailed_ = false;
};

}  // namespace tarmac
