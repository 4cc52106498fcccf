// Stopping video ends the GL driver's worker threads, so a process that drew offscreen exits
// with only the threads it started itself: a sanitizer build's leak checker then has no driver
// threads to stop while the machine is loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/render/graphics_context.h"
#include "platform/render/offscreen_renderer.h"

namespace tarmac {
namespace {

int ThreadsOfThisProcess() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST(VideoStopTest, TheDriversThreadsEndWhenVideoStops) {
  const int before = ThreadsOfThisProcess();
  {
    Engine engine;
    std::string error;
    auto offscreen = OffscreenRenderer::Create(engine, &error);
    if (!offscreen) GTEST_SKIP() << "no OpenGL ES 3.0 context on this machine: " << error;
    Picture picture;
    ASSERT_TRUE(offscreen->Capture(64, 48, picture, &error)) << error;
  }
  const int drawing = ThreadsOfThisProcess();
  GraphicsContext::StopVideo();
  EXPECT_EQ(ThreadsOfThisProcess(), before) << drawing << " threads while the driver was loaded";
}

}  // namespace
}  // namespace tarmac
