// The car's engine and tyre loops in a paused race, heard through the real sound device (SDL's
// dummy driver, which mixes in real time on its own thread): they hold silent where they were
// while the pause menu is up, its buttons' clicks sound all the same, and the loops go on in the
// frame the race resumes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "app/game_setup.h"
#include "driving/engine_sound.h"
#include "driving/tyre_skid_sound.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/reflection_json.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/temp_dir.h"

namespace tarmac {
namespace {

using Voice = AudioMixer::VoiceState;

class CarSoundsPauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    if (saved) savedDriver = saved;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine = std::make_unique<Engine>();
    mixer = engine->AddSystem(std::make_unique<AudioMixer>(*engine, true));
    ASSERT_TRUE(mixer->hasDevice()) << "SDL's dummy sound driver is missing";
    app::RunOptions options;
    options.buildFile = std::string(TARMAC_SOURCE_DIR) + "/content/build.json";
    options.dataDir = dir.Path("data");
    options.adsMode = "none";  // no interstitial holds the race
    options.scene = "2";
    app::SetUpEngine(*engine, options, "");
    app::LoadFirstScene(*engine, options);
    // The race-info card's OK, and the count to GO, which lets the car go.
    Frames(70);
    Click("Canvas/RaceInfo/Ok");
    Frames(185);
    car = engine->FindObjectOfType<VehicleController>();
    ASSERT_NE(car, nullptr);
    ASSERT_FALSE(car->held) << "the race has started";
    engineSource = car->GetComponent<EngineSound>()->engineSource.Get();
    skidSource = car->GetComponent<TyreSkidSound>()->skidSource.Get();
    ASSERT_NE(engineSource, nullptr);
    ASSERT_NE(skidSource, nullptr);
  }
  void TearDown() override {
    engine.reset();  // closes the device before the driver setting goes back
    if (savedDriver) setenv("SDL_AUDIODRIVER", savedDriver->c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
  }

  void Frames(int n, const std::function<void()>& first = {}) {
    for (int i = 0; i < n; ++i) engine->Step(1.0 / 60, i == 0 ? first : std::function<void()>());
  }
  void Click(const std::string& path) {
    Frames(1, [&] {
      GameObject* g = SceneObjectResolver(*engine).FindObject(path);
      ASSERT_NE(g, nullptr) << path;
      g->GetComponent<Button>()->Click();
    });
  }
  std::optional<Voice> VoiceOf(const AudioSource& source, const std::string& clip = "") const {
    for (const Voice& v : mixer->Voices())
      if (v.source == source.InstanceId() && (clip.empty() || v.clip == clip)) return v;
    return std::nullopt;
  }
  // Each voice's place before and after the device has mixed for a while of wall-clock time.
  struct Heard {
    std::optional<Voice> before, after;
    bool Moved() const { return before && after && after->position != before->position; }
  };
  Heard Listen(const AudioSource& source, const std::string& clip = "") const {
    Heard h;
    h.before = VoiceOf(source, clip);
    // Until the device has mixed a few more buffers (the dummy driver mixes one every 23 ms),
    // however slowly its thread is let run.
    const long until = mixer->mixedBuffers() + 3;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mixer->mixedBuffers() < until && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(mixer->mixedBuffers(), until) << "the device stopped mixing";
    h.after = VoiceOf(source, clip);
    return h;
  }

  std::optional<std::string> savedDriver;
  testing::TempDir dir;
  std::unique_ptr<Engine> engine;
  AudioMixer* mixer = nullptr;
  VehicleController* car = nullptr;
  AudioSource* engineSource = nullptr;
  AudioSource* skidSource = nullptr;
};

TEST_F(CarSoundsPauseTest, LoopsHoldSilentWhilePausedAndClicksSound) {
  // Away at full throttle, then hard on the brakes: the engine and the skid both sound.
  car->forwardThrottle = 1;
  Frames(90);
  car->forwardThrottle = 0;
  car->reverseThrottle = 1;
  Frames(12);
  for (AudioSource* s : {engineSource, skidSource}) {
    const Heard racing = Listen(*s);
    ASSERT_TRUE(racing.after) << s->gameObject().Path() << " has no voice";
    EXPECT_GT(racing.after->gain, 0) << s->gameObject().Path();
    EXPECT_TRUE(racing.Moved()) << s->gameObject().Path() << " is mixed by the device";
  }

  Click("Canvas/Pause Button");
  ASSERT_EQ(engine->time.timeScale, 0);
  Frames(5);
  for (AudioSource* s : {engineSource, skidSource}) {
    const Heard paused = Listen(*s);
    ASSERT_TRUE(paused.after) << s->gameObject().Path() << " is held, not stopped";
    EXPECT_EQ(paused.after->gain, 0) << s->gameObject().Path();
    EXPECT_FALSE(paused.Moved()) << s->gameObject().Path() << " keeps its place";
  }

  // A button of the pause menu clicks out loud.
  AudioSource* clickSource = engine->Find("Canvas")->GetComponent<AudioSource>();
  ASSERT_NE(clickSource, nullptr);
  Click("Canvas/Pause/Card/Settings");
  const Heard click = Listen(*clickSource, "button_click.wav");
  ASSERT_TRUE(click.before && click.after) << "the click plays";
  EXPECT_FALSE(click.before->held);
  EXPECT_GT(click.after->position, 0) << "and the device mixes it";
  Click("Canvas/Settings/Card/Done");

  Click("Canvas/Pause/Card/Resume");
  ASSERT_EQ(engine->time.timeScale, 1);
  for (AudioSource* s : {engineSource, skidSource}) {
    const std::optional<Voice> now = VoiceOf(*s);
    if (s == skidSource && !now) continue;  // the car may have stopped skidding by now
    ASSERT_TRUE(now) << s->gameObject().Path();
    EXPECT_FALSE(now->held) << s->gameObject().Path() << " sounds again in the frame the race resumes";
  }
  EXPECT_TRUE(Listen(*engineSource).Moved());
}

}  // namespace
}  // namespace tarmac
