#pragma once
// RenderTarget: an offscreen framebuffer with colour and depth, drawn into instead of the window
// for screenshots and tests, and read back as an Picture. Needs a current GL context.
#include <string>

#include "platform/render/picture.h"

namespace tarmac {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)allocates the buffers; false with `error` set when the driver refuses the size.
  bool Create(int width, int height, std::string* error);
  void Bind() const;
  // Rows come back from the top, as in a picture.
  Picture Read() const;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Release();
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace tarmac
