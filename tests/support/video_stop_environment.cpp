// The tests that draw leave the GL driver loaded for the rest of their process; it is stopped
// when the tests are done, so its worker threads do not stand in the way of the sanitizer
// build's leak check at the exit.
#include <gtest/gtest.h>

#include "platform/render/graphics_context.h"

namespace tarmac::testing {
namespace {

class VideoStopEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { GraphicsContext::StopVideo(); }
};

[[maybe_unused]] ::testing::Environment* const kVideoStop =
    ::testing::AddGlobalTestEnvironment(new VideoStopEnvironment);

}  // namespace
}  // namespace tarmac::testing
