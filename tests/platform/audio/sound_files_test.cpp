// The game's sound files in content/sounds, as tools/sounds writes them: each one loads, is
// audible without clipping, lasts about as long as its use needs, and the looping ones join
// their end to their start without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_clip.h"

namespace tarmac {
namespace {

struct SoundFile {
  const char* name;
  float minSeconds, maxSeconds;
  bool loops;
};

const SoundFile kSounds[] = {
    {"engine_loop", 0.5f, 2, true},   {"gear_change", 0.1f, 0.8f, false}, {"tyre_skid", 0.5f, 2, true},
    {"impact", 0.2f, 1.2f, false},    {"finish_fanfare", 1.5f, 4, false}, {"coin", 0.15f, 0.8f, false},
    {"button_click", 0.01f, 0.15f, false}, {"menu_music", 6, 20, true},
};

class SoundFileTest : public ::testing::TestWithParam<SoundFile> {};

TEST_P(SoundFileTest, LoadsAudibleUnclippedAndLoopsCleanly) {
  const SoundFile& f = GetParam();
  const std::string path = std::string(TARMAC_SOURCE_DIR) + "/content/sounds/" + f.name + ".wav";
  std::string error;
  auto clip = AudioClip::LoadWav(path, &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->channels, 1);
  EXPECT_GE(clip->length(), f.minSeconds);
  EXPECT_LE(clip->length(), f.maxSeconds);
  float peak = 0;
  for (float s : clip->samples) peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 0.3f) << "audible";
  EXPECT_LT(peak, 0.999f) << "not clipped";

  const auto& s = clip->samples;
  if (f.loops) {
    // Across the loop point the wave steps no further than it does in its loudest moments.
    std::vector<float> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100), steps.end());
    EXPECT_LE(std::abs(s.front() - s.back()), steps[steps.size() * 99 / 100]) << "a click at the loop point";
  } else {
    // A one-shot starts and ends near silence, so it never clicks on or off.
    EXPECT_LT(std::abs(s.front()), 0.05f);
    EXPECT_LT(std::abs(s.back()), 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(ContentSounds, SoundFileTest, ::testing::ValuesIn(kSounds),
                         [](const ::testing::TestParamInfo<SoundFile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarmac
