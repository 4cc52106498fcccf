// Sound: synthesised and WAV clips, the mixer's volume, pitch and looping, sources that finish
// on time with or without a device, and a missing device that only makes the game silent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/synth_clips.h"
#include "platform/core/engine.h"

namespace tarmac {
namespace {

// Plays clips of known content through a mixer and compares the samples that come out with sums
// worked out by hand. A clip of one constant value makes that simple: each output sample is the
// sum of the playing values times their volumes, and silence shows where a clip has ended.
// Playback moves on in two ways, by frames pulled through Mix or by time passing in engine steps,
// and the tests use whichever they are about. The rest covers where clips come from, synthesised
// or read from WAV files, and what a device that cannot be opened does to the game.
std::shared_ptr<AudioClip> Constant(float value, int frames, int frequency = AudioMixer::kRate) {
  auto c = std::make_shared<AudioClip>();
  c->frequency = frequency;
  c->samples.assign(static_cast<std::size_t>(frames), value);
  return c;
}

// The parameter is the bare sound name; the test puts the prefix in front, with and without the @
// sign.
class SynthTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SynthTest, IsASoundWithinRange) {
  auto clip = SynthClip(std::string("@synth/") + GetParam());
  ASSERT_NE(clip, nullptr);
  // Compares pointers, so asking twice under either spelling must give one clip and not two equal
  // ones.
  EXPECT_EQ(clip, SynthClip(std::string("synth/") + GetParam())) << "shared";
  EXPECT_GT(clip->length(), 0.01f);
  EXPECT_LT(clip->length(), 3.0f);
  float peak = 0;
  for (float s : clip->samples) peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 0.1f) << "audible";
  EXPECT_LE(peak, 1.0f) << "not clipped";
}

INSTANTIATE_TEST_SUITE_P(Names, SynthTest, ::testing::Values("engine", "coin", "fanfare", "click"),
                         [](const auto& info) { return std::string(info.param); });

TEST(SynthClips, UnknownNamesAreNull) {
  EXPECT_EQ(SynthClip("@synth/horn"), nullptr);
  // A known sound without the synth/ part is not found either; the prefix is required.
  EXPECT_EQ(SynthClip("@engine"), nullptr);
}

TEST(SynthClips, TheEngineHumLoopsWithoutASeam) {
  auto clip = SynthClip("@synth/engine");
  ASSERT_NE(clip, nullptr);
  const auto& s = clip->samples;
  // The step across the loop point is no bigger than steps inside the clip.
  float seam = std::abs(s.front() - s.back()), largest = 0;
  // The largest step between neighbours inside the clip is the yardstick. When the clip loops, its
  // last sample is followed by its first, and a bigger jump there would be heard as a click at
  // each repeat.
  for (std::size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(seam, largest);
}

class MixerTest : public ::testing::Test {
 protected:
  AudioSource* Source(std::shared_ptr<AudioClip> clip, bool loop = false) {
    auto* s = engine.CreateGameObject("Speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = std::move(clip);
    s->loop = loop;
    return s;
  }
  std::vector<float> Mix(int frames) {
    // The buffer has room for two channels and starts filled with 9, a value no mix here produces,
    // so samples that Mix leaves alone or merely adds to would stand out.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 9);
    mixer->Mix(out.data(), frames);
    return out;
  }
  Engine engine;
  // Must stay below `engine`: members are initialised in the order they are declared, and this one
  // uses the engine.
  AudioMixer* mixer = engine.AddSystem(std::make_unique<AudioMixer>(engine, false));
};

TEST_F(MixerTest, VoicesAddUpScaledByVolumeIntoBothChannels) {
  AudioSource* a = Source(Constant(0.5f, 100));
  a->volume = 0.5f;
  a->Play();
  Source(Constant(0.1f, 100))->Play();
  // The first source gives 0.5 * 0.5 = 0.25 and the second adds 0.1. The loop covers all 20
  // values, ten frames of two channels.
  auto out = Mix(10);
  for (float s : out) EXPECT_NEAR(s, 0.35f, 1e-6);
  mixer->masterVolume = 0;
  for (float s : Mix(10)) EXPECT_EQ(s, 0);
}

struct BusCase {
  const char* what;
  float musicVolume, effectsVolume, expected;
};

// A music source of 0.4 and an effects source of 0.2, both at full source volume.
TEST_F(MixerTest, EachBusScalesOnlyItsOwnSources) {
  // The sum is 0.4 * music + 0.2 * effects with each volume held to 0 to 1: halved effects give
  // 0.4 + 0.1 = 0.5, a music volume of 3 counts as 1 and one of -1 as 0.
  const BusCase cases[] = {
      {"both full", 1, 1, 0.6f},        {"music muted", 0, 1, 0.2f},     {"effects halved", 1, 0.5f, 0.5f},
      {"both muted", 0, 0, 0},          {"above one is one", 3, 1, 0.6f}, {"below zero is zero", -1, 1, 0.2f},
  };
  AudioSource* music = Source(Constant(0.4f, 1000), true);
  music->bus = AudioBus::Music;
  music->Play();
  // No bus is set here, yet the source follows the effects volume: Effects is what a source gets
  // unless told otherwise.
  Source(Constant(0.2f, 1000), true)->Play();
  for (const auto& c : cases) {
    mixer->SetBusVolume(AudioBus::Music, c.musicVolume);
    mixer->SetBusVolume(AudioBus::Effects, c.effectsVolume);
    for (float s : Mix(5)) EXPECT_NEAR(s, c.expected, 1e-6) << c.what;
  }
}

TEST_F(MixerTest, APausedGameHoldsTheEffectsAndPlaysTheMusicAndTheMenusOn) {
  AudioSource* music = Source(Constant(0.4f, 1000), true);
  music->bus = AudioBus::Music;
  music->Play();
  AudioSource* engineHum = Source(Constant(0.2f, 1000), true);
  engineHum->Play();
  AudioSource* click = Source(Constant(0.1f, 1000), true);
  click->ignorePause = true;
  click->Play();
  engine.time.timeScale = 0;
  // The pause is set on the engine's clock and a step is run before mixing. Then only 0.4 and 0.1
  // are heard, and the hum's 0.2 comes back once time runs again.
  engine.Step(0.02);
  for (float s : Mix(5)) EXPECT_NEAR(s, 0.5f, 1e-6) << "the music and the menu's sound";
  EXPECT_TRUE(engineHum->isPlaying()) << "held, not stopped";
  const auto voices = mixer->Voices();
  // Voices are listed in the order they were started: 0 is the music, 1 the hum and 2 the click.
  ASSERT_EQ(voices.size(), 3u);
  EXPECT_TRUE(voices[1].held);
  EXPECT_EQ(voices[1].gain, 0);
  EXPECT_EQ(voices[1].position, 0) << "it keeps its place";
  EXPECT_FALSE(voices[2].held);
  // Five frames were mixed, so a voice that plays on stands at 5, while the held one has not
  // moved.
  EXPECT_EQ(voices[2].position, 5);
  engine.time.timeScale = 1;
  engine.Step(0.02);
  for (float s : Mix(5)) EXPECT_NEAR(s, 0.7f, 1e-6) << "all three again";
}

TEST_F(MixerTest, AClipEndsUnlessItLoops) {
  AudioSource* once = Source(Constant(0.25f, 100));
  once->Play();
  auto out = Mix(150);
  // Left and right samples alternate, so index 2 * n is the left sample of frame n. Frame 99 is
  // the last of the 100.
  EXPECT_NEAR(out[2 * 99], 0.25f, 1e-6);
  EXPECT_EQ(out[2 * 100], 0) << "silent after its last frame";
  // A step of no length passes no time, so the clip's end comes from the frames mixed above.
  engine.Step(0);
  EXPECT_FALSE(once->isPlaying());

  AudioSource* looped = Source(Constant(0.25f, 100), true);
  looped->Play();
  // 250 frames run two and a half times through the clip.
  out = Mix(250);
  EXPECT_NEAR(out[2 * 249], 0.25f, 1e-6);
  engine.Step(0);
  EXPECT_TRUE(looped->isPlaying());
}

TEST_F(MixerTest, PitchIsPlaybackSpeedAndTheClipRateIsResampled) {
  AudioSource* fast = Source(Constant(0.5f, 100));
  // At double speed, 100 clip frames are used up in 50 output frames, so frame 49 still sounds and
  // 51 is silent.
  fast->pitch = 2;
  fast->Play();
  auto out = Mix(100);
  EXPECT_NEAR(out[2 * 49], 0.5f, 1e-6);
  EXPECT_EQ(out[2 * 51], 0) << "done in half the frames";

  // At a quarter of the mixer's rate, 100 clip frames fill 400 output frames, and frame 389 must
  // still sound. The fast source has ended, so it adds nothing to the 0.5.
  Source(Constant(0.5f, 100, AudioMixer::kRate / 4))->Play();  // a quarter-rate clip lasts 4x
  out = Mix(390);
  EXPECT_NEAR(out[2 * 389], 0.5f, 1e-6);
}

TEST_F(MixerTest, StopPlayOneShotAndRemovalEndVoices) {
  AudioSource* s = Source(Constant(0.5f, 1000));
  s->Play();
  s->PlayOneShot(Constant(0.1f, 1000));
  EXPECT_EQ(mixer->voiceCount(), 2);
  // Stop ends only the source's own clip. Destroying the object, further down, takes the one-shot
  // with it as well, from 2 voices to 0.
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(mixer->voiceCount(), 1) << "the one-shot plays on";
  s->Play();
  s->Play();
  EXPECT_EQ(mixer->voiceCount(), 2) << "playing again restarts instead of doubling";
  engine.DestroyImmediate(&s->gameObject());
  EXPECT_EQ(mixer->voiceCount(), 0);
}

TEST_F(MixerTest, SilentRunsStillFinishClipsOnTime) {
  // A tenth of the rate in frames lasts 0.1 s. Mix is not called here: the steps alone carry the
  // clip to 0.05 and then past its end at 0.11.
  AudioSource* s = Source(Constant(0.5f, AudioMixer::kRate / 10));  // 0.1 s
  s->Play();
  engine.Step(0.05);
  EXPECT_TRUE(s->isPlaying());
  engine.Step(0.06);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(MixerTest, PlayOnAwakeStartsAndDisablingStops) {
  GameObject* g = engine.CreateGameObject("Motor");
  // The object is inactive while the source is added and set up, so the clip and looping are in
  // place when activation starts the sound.
  g->SetActive(false);
  auto* s = g->AddComponent<AudioSource>();
  s->clip = SynthClip("@synth/engine");
  s->loop = true;
  g->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(MixerTest, PlayWithoutAClipSaysSo) {
  AudioSource* s = Source(nullptr);
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(engine.log.Contains("AudioSource on 'Speaker' has no clip to play"));
}

// Writes the plain 44-byte header and then the samples. The first size field leaves out the 8
// bytes before its own end, hence 36 + bytes: four samples are 8 bytes, which gives 44. Numbers go
// out as they lie in memory, which matches WAV on little-endian machines.
void WriteWav16(const std::string& path, int rate, int channels, const std::vector<short>& data) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<std::uint32_t>(data.size() * 2);
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * channels * 2));
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  f.write("data", 4);
  u32(bytes);
  f.write(reinterpret_cast<const char*>(data.data()), bytes);
}

TEST(AudioClip, LoadsAWavFileAsFloatSamples) {
  const std::string path = ::testing::TempDir() + "audio_test_tone.wav";
  // Four values in two channels are 2 frames. Dividing by 32768 gives 0.5 and -0.5, and 32767
  // comes out just under 1, within the tolerance.
  WriteWav16(path, 22050, 2, {16384, -16384, 0, 32767});
  std::string error;
  auto clip = AudioClip::LoadWav(path, &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->frequency, 22050);
  EXPECT_EQ(clip->channels, 2);
  ASSERT_EQ(clip->frameCount(), 2);
  EXPECT_NEAR(clip->samples[0], 0.5f, 1e-3);
  EXPECT_NEAR(clip->samples[1], -0.5f, 1e-3);
  EXPECT_NEAR(clip->samples[3], 1.0f, 1e-3);
}

TEST(AudioClip, MissingOrBadFilesAreErrorsNamingThem) {
  std::string error;
  EXPECT_EQ(AudioClip::LoadWav("no/such/sound.wav", &error), nullptr);
  EXPECT_NE(error.find("no/such/sound.wav"), std::string::npos) << error;
  const std::string bad = ::testing::TempDir() + "audio_test_bad.wav";
  // The unnamed stream closes at the end of this statement, so the text is in the file before
  // LoadWav opens it.
  std::ofstream(bad) << "not a sound";
  EXPECT_EQ(AudioClip::LoadWav(bad, &error), nullptr);
  EXPECT_NE(error.find(bad), std::string::npos) << error;
}

TEST(AudioDevice, AMissingDeviceMakesTheGameSilentWithOneLogLine) {
  const char* saved = std::getenv("SDL_AUDIODRIVER");
  // The value is copied because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  std::string keep = saved ? saved : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    // The engine lives in its own block, so it is gone before the variable is put back.
    Engine engine;
    auto* s = engine.CreateGameObject("Speaker")->AddComponent<AudioSource>();
    s->clip = SynthClip("@synth/coin");
    s->Play();
    // The second Play is there for the count below: the log must still hold a single line about
    // the silence.
    s->Play();
    ASSERT_NE(engine.GetSystem<AudioMixer>(), nullptr);
    EXPECT_FALSE(engine.GetSystem<AudioMixer>()->hasDevice());
    int lines = 0;
    for (auto& l : engine.log.Lines()) lines += l.text.find("runs silent") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(s->isPlaying());
  }
  // The variable belongs to the whole process and the next test reads it, so it goes back to its
  // old value, or is removed if it was not set.
  if (saved) setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioDevice, TheDummyDriverPlays) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "runs with SDL_AUDIODRIVER=dummy, as the test script sets";
  Engine engine;
  EXPECT_TRUE(AudioMixer::Of(engine).hasDevice());
}

}  // namespace
}  // namespace tarmac
