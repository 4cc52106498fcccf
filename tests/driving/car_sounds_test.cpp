// The car's sounds: the engine voice following the revs, gear-change clunks, the tyre skid and
// crashes, first as their rules, then on a real car template driven on flat ground.
#include <gtest/gtest.h>

#include <string>

#include "app/cars_table.h"
#include "driving/engine_sound.h"
#include "driving/impact_sound.h"
#include "driving/tyre_skid_sound.h"
#include "platform/audio/audio_mixer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {
namespace {

// Checks the car's sounds in two stages. CarSoundRules calls the components' own calculations with
// plain numbers and never steps the engine, so a failure there points at a formula. CarSoundDrive
// spawns a car template on flat ground, steps the engine in fixed steps and reads what reaches the
// audio sources: pitch, volume, whether they play, and how many voices the mixer holds. The rule
// tests use the components' default settings, so changing a default can move their expected
// numbers.
class CarSoundRules : public ::testing::Test {
 protected:
  Engine engine;
  // Members are initialised in the order they are declared, so engine must stay above car, and car
  // above the components added to it.
  GameObject* car = engine.CreateGameObject("Car");
  EngineSound* engineSound = car->AddComponent<EngineSound>();
  TyreSkidSound* skid = car->AddComponent<TyreSkidSound>();
  ImpactSound* impact = car->AddComponent<ImpactSound>();
};

// An engine idling at 900 rpm and cut at 7000, heard through a clip made at 3000 rpm.
TEST_F(CarSoundRules, EnginePitchFollowsTheRevsAndVolumeTheRevsAndThrottle) {
  struct Case {
    const char* name;
    float rpm, throttle;
    // The expected pitch is rpm over the clip's 3000, held between 0.3 and 3: 900 rpm gives 0.3
    // and 7000 gives 2.333, while 300 would give 0.1 and 12000 would give 4 without the limits.
    float pitch;
  };
  const Case cases[] = {
      {"idle", 900, 0, 0.3f},
      {"pulling at the clip's own speed", 3000, 0.5f, 1},
      {"pulling hard at the limit", 7000, 1, 7000.0f / 3000},
      {"coasting at the limit", 7000, 0, 7000.0f / 3000},
      {"stalling below idle", 300, 0, 0.3f},
      {"beyond the highest pitch", 12000, 1, 3},
  };
  for (const Case& c : cases) {
    EngineVoice v = engineSound->Target(c.rpm, c.throttle, 900, 7000);
    EXPECT_NEAR(v.pitch, c.pitch, 1e-4) << c.name;
    // Each case only keeps the volume within its range; the exact ends are pinned after the loop.
    EXPECT_GE(v.volume, engineSound->idleVolume) << c.name;
    EXPECT_LE(v.volume, engineSound->fullVolume) << c.name;
  }
  EXPECT_NEAR(engineSound->Target(900, 0, 900, 7000).volume, engineSound->idleVolume, 1e-5) << "idle is the quietest";
  EXPECT_NEAR(engineSound->Target(7000, 1, 900, 7000).volume, engineSound->fullVolume, 1e-5) << "flat out is the loudest";
  // Louder with either the revs or the throttle, the other held.
  for (float throttle : {0.0f, 0.5f, 1.0f}) {
    // Starting from 0 makes the first reading count too: even at idle with the throttle closed the
    // engine must be audible. The comparison is strict, so a flat stretch fails. The revs sampled
    // run from 900 to 6900 in steps of 500.
    float last = 0;
    for (float rpm = 900; rpm <= 7000; rpm += 500) {
      float v = engineSound->Target(rpm, throttle, 900, 7000).volume;
      EXPECT_GT(v, last) << rpm << " rpm, throttle " << throttle;
      last = v;
    }
  }
  for (float rpm : {900.0f, 4000.0f, 7000.0f}) {
    EXPECT_LT(engineSound->Target(rpm, 0, 900, 7000).volume, engineSound->Target(rpm, 1, 900, 7000).volume) << rpm;
  }
}

// With the defaults: heard above 0.25, from 8 km/h, full from 40 km/h, the brake locking
// beyond 0.6 of the pedal.
TEST_F(CarSoundRules, TyresSkidOnHardBrakingHandbrakeOrSlidingAtSpeed) {
  struct Case {
    const char* name;
    float speedKmh, brake;
    bool handbrake;
    float slip;
    // Heard means strictly above skidThreshold, not merely above zero. A brake of 0.65 is past the
    // locking point but still too weak to hear, and a slip of exactly 0.25 stays silent where 0.27
    // sounds. Speed counts by size alone, so reversing at -30 skids as well.
    bool heard;
  };
  const Case cases[] = {
      {"cruising", 80, 0, false, 0.05f, false},
      {"braking gently", 100, 0.5f, false, 0, false},
      {"braking just past the locking point", 100, 0.65f, false, 0, false},
      {"braking firmly", 100, 0.8f, false, 0, true},
      {"braking hard", 100, 1, false, 0, true},
      {"braking hard at walking pace", 5, 1, false, 0, false},
      {"braking hard just above the slowest skid", 10, 1, false, 0, true},
      {"braking hard reversing", -30, 1, false, 0, true},
      {"handbrake at speed", 30, 0, true, 0, true},
      {"handbrake parked", 0, 0, true, 0, false},
      {"sliding sideways", 60, 0, false, 0.6f, true},
      {"slipping exactly at the threshold", 40, 0, false, 0.25f, false},
      {"slipping just over the threshold", 40, 0, false, 0.27f, true},
  };
  for (const Case& c : cases) {
    float amount = skid->SkidAmount(c.speedKmh, c.brake, c.handbrake, c.slip);
    EXPECT_GE(amount, 0) << c.name;
    EXPECT_LE(amount, 1) << c.name;
    EXPECT_EQ(amount > skid->skidThreshold, c.heard) << c.name << ": amount " << amount;
  }
  // Both speeds are above the 8 km/h minimum, but 15 lies below the 40 km/h where a skid reaches
  // full strength and 60 lies beyond it.
  EXPECT_LT(skid->SkidAmount(15, 1, false, 0), skid->SkidAmount(60, 1, false, 0)) << "a slow skid is a quieter one";
}

TEST_F(CarSoundRules, CrashesAreLouderTheHarderTheyAre) {
  struct Case {
    const char* name;
    // Below 1.5 m/s there is no sound; at 1.5 the volume starts at 0.3 rather than creeping up
    // from zero, and from 12 on it stays at 1.
    float closingSpeed, volume;
  };
  const Case cases[] = {
      {"a touch", 1.0f, 0},
      {"the softest that sounds", 1.5f, 0.3f},
      {"a hard crash", 12, 1},
      {"harder still", 30, 1},
  };
  for (const Case& c : cases) EXPECT_NEAR(impact->ImpactVolume(c.closingSpeed), c.volume, 1e-5) << c.name;
  // Both speeds lie between the softest crash and the full-volume one, where the volume has to
  // keep rising.
  EXPECT_LT(impact->ImpactVolume(4), impact->ImpactVolume(8));
}

// Car 0's template, with its sound sources, on a wide flat ground.
class CarSoundDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    // Equal to the frame length used below, so each engine step carries one physics step.
    engine.time.fixedDeltaTime = kStep;
    GameObject* ground = engine.CreateGameObject("Ground");
    // A box 1 high centred at -0.5 has its top at y = 0, and the car is spawned 0.2 above that.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {4000, 1, 4000};
    root = app::SpawnCarTemplate(engine, std::string(TARMAC_SOURCE_DIR) + "/content/cars/car_00.json", {0, 0.2f, 0});
    car = root->GetComponent<VehicleController>();
    engineSound = root->GetComponent<EngineSound>();
    skid = root->GetComponent<TyreSkidSound>();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use these
    // pointers unchecked.
    ASSERT_NE(engineSound, nullptr);
    ASSERT_NE(skid, nullptr);
    // Gives the car a second to drop onto its wheels and the engine voice to start before a test
    // takes its first reading.
    Run(1);
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kStep) engine.Step(kStep);
  }
  float EngineSourcePitch() { return engineSound->engineSource.Get()->pitch; }

  static constexpr float kStep = 0.02f;
  Engine engine;
  // The engine owns the mixer; this pointer only looks at it. It is added during member
  // initialisation, before SetUp spawns the car with its audio sources.
  AudioMixer* mixer = engine.AddSystem(std::make_unique<AudioMixer>(engine, false));
  GameObject* root = nullptr;
  VehicleController* car = nullptr;
  EngineSound* engineSound = nullptr;
  TyreSkidSound* skid = nullptr;
};

TEST_F(CarSoundDrive, TheEngineRisesWithTheRevsAndClunksAtEachShift) {
  AudioSource* engineVoice = engineSound->engineSource.Get();
  EXPECT_TRUE(engineVoice->isPlaying()) << "the engine idles from the start";
  const float idlePitch = EngineSourcePitch();
  EXPECT_NEAR(idlePitch, car->idleRpm / engineSound->clipRpm, 0.02f);

  car->forwardThrottle = 1;
  int changes = 0;
  float highest = 0;
  bool clunked = false;
  // Stops at the second gear change, or after 12 s so that a car that never shifts fails instead
  // of hanging.
  for (float t = 0; t < 12 && changes < 2; t += kStep) {
    // Counted before the step because the clunk starts inside it.
    const int voicesBefore = mixer->voiceCount();
    engine.Step(kStep);
    highest = std::max(highest, EngineSourcePitch());
    const int now = engineSound->gearChanges();
    if (now > changes) {
      // One shift with a higher count is enough: another voice ending in the same step could hide
      // a clunk.
      clunked = clunked || mixer->voiceCount() > voicesBefore;
      changes = now;
    }
  }
  EXPECT_EQ(changes, 2) << "first to second, second to third";
  EXPECT_TRUE(clunked) << "a gear change adds a voice";
  EXPECT_GT(highest, 2 * idlePitch) << "the pitch climbs with the revs";
  // Read in the step of the last shift, with room for lag: 0.25 of pitch is 750 rpm for a 3000 rpm
  // clip.
  EXPECT_NEAR(EngineSourcePitch(), car->engineRpm / engineSound->clipRpm, 0.25f) << "and follows them";
}

TEST_F(CarSoundDrive, HardBrakingSkidsUntilTheCarHasStopped) {
  AudioSource* skidVoice = skid->skidSource.Get();
  EXPECT_FALSE(skidVoice->isPlaying());
  car->forwardThrottle = 1;
  for (float t = 0; car->speedValue < 80 && t < 20; t += kStep) engine.Step(kStep);
  Run(0.2f);
  EXPECT_FALSE(skidVoice->isPlaying()) << "no skid while accelerating straight";

  car->forwardThrottle = 0;
  // While the car rolls forward, this input works as the brake.
  car->reverseThrottle = 1;
  Run(0.3f);
  EXPECT_TRUE(skidVoice->isPlaying());
  EXPECT_GT(skidVoice->volume, 0.3f);
  for (float t = 0; car->speedValue > 1 && t < 10; t += kStep) engine.Step(kStep);
  // Ends the braking, so the half second that follows shows the skid falling silent.
  car->reverseThrottle = 0;
  Run(0.5f);
  EXPECT_FALSE(skidVoice->isPlaying()) << "silent again once stopped";
  EXPECT_EQ(skidVoice->volume, 0);
}

TEST_F(CarSoundDrive, DrivingIntoAWallCrashesOnce) {
  GameObject* wall = engine.CreateGameObject("Wall");
  // The wall is 1 deep, so its near face is at z = 29.5, straight ahead of the car that starts at
  // z = 0.
  wall->transform().SetPosition({0, 1, 30});
  wall->AddComponent<BoxCollider>()->size = {20, 2, 1};
  auto* impact = root->GetComponent<ImpactSound>();
  ASSERT_NE(impact, nullptr);
  car->forwardThrottle = 1;
  Run(4);
  EXPECT_GE(impact->impacts(), 1);
  // Four seconds are about 200 physics steps, so a limit of 3 leaves room for a bounce or two but
  // not for a crash per step of contact.
  EXPECT_LE(impact->impacts(), 3) << "pressing against the wall does not crash every step";
  EXPECT_GT(impact->lastImpactSpeed(), 5) << "closing speed, m/s";
}

}  // namespace
}  // namespace tarmac
