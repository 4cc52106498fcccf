/*
 * Owns a framebuffer with a colour and a depth-stencil renderbuffer, and copies its pixels into a
 * Picture. Create must succeed before Bind or Read has anything to work on; Release returns the
 * object to its empty state, and both Create and the destructor go through it. The GL names and
 * the size change together, so a zero framebuffer also means a zero size.
 */
#include "platform/render/render_target.h"

#include <cstring>

#include "platform/render/gl.h"

namespace tarmac {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool RenderTarget::Create(int width, int height, std::string* error) {
  // The old buffers go before the size is checked, so a failed call leaves an empty target, not
  // the previous one.
  Release();
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
    if (error) *error = "a frame of " + std::to_string(width) + "x" + std::to_string(height) +
                        " pixels cannot be drawn (the largest is " + std::to_string(maxSize) + ")";
    return false;
  }
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  // One renderbuffer serves both depth and stencil, hence the combined attachment point.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (error) *error = "the offscreen framebuffer is incomplete (status " + std::to_string(status) + ")";
    Release();
    return false;
  }
  // The size is recorded after the completeness check, and the new framebuffer is left bound.
  width_ = width;
  height_ = height;
  return true;
}

void RenderTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

Picture RenderTarget::Read() const {
  Picture img;
  img.width = width_;
  img.height = height_;
  img.pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  // An empty target has size 0x0, so this returns a picture without pixels.
  if (!framebuffer_) return img;
  Bind();
  // Rows must follow each other without padding to match the width * 4 stride used below, whatever
  // alignment was set before.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  // GL reads from the bottom row up.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> tmp(row);
  // Swaps rows from the outside in; with 5 rows, 0 and 4 then 1 and 3 trade places and row 2
  // stays.
  for (int y = 0; y < height_ / 2; ++y) {
    std::uint8_t* a = &img.pixels[static_cast<std::size_t>(y) * row];
    std::uint8_t* b = &img.pixels[static_cast<std::size_t>(height_ - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return img;
}

}  // namespace tarmac
