/*
 * Carries a race from the finish contact to the next scene. Contact starts a chain of delayed
 * Invoke calls, each step scheduling the next, which rests at the coin panel until Call_Claim_cars
 * resumes it. Show_Claim_cars leaves its choice in j, which Claim_car later records, so the search
 * has to come before the claim. Leaving the scene takes two routines in turn: the first waits and
 * shows the loading screen, the second obtains the load operation and stores it in async, which
 * Update passes on for the loading bar.
 */
#include "flow/finish_script.h"

#include "ads/ads_controller.h"
#include "flow/level_order.h"
#include "flow/loading_panel.h"
#include "flow/progress_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/scene/object_template.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"

namespace tarmac {

namespace {
// A claim of an index at or above this one records the car before it: with ten cars, a search
// that found nothing (j = 10) claims the last car.
constexpr int kClaimThreshold = 10;
}  // namespace

void finishScript::Describe(TypeInfo<finishScript>& t) {
  // The names given to Invoke in this class are strings that match Handler entries here, so
  // renaming a step means changing both places.
  t.Field("loadingScreen", &finishScript::loadingScreen)
      .Field("loadingBar", &finishScript::loadingBar)
      .RuntimeField("async", &finishScript::async)
      .Field("car_fakes", &finishScript::car_fakes)
      .Field("car_Claim", &finishScript::car_Claim)
      .Field("game_finish_song", &finishScript::game_finish_song)
      .Field("Finish_panel", &finishScript::Finish_panel)
      .Field("Victory_Img", &finishScript::Victory_Img)
      .Field("Coin_panel", &finishScript::Coin_panel)
      .Field("Car_Claim_panel", &finishScript::Car_Claim_panel)
      .Field("Car_Unlocked_panel", &finishScript::Car_Unlocked_panel)
      .Field("Coin_position", &finishScript::Coin_position)
      .Field("Car_claim_position", &finishScript::Car_claim_position)
      .Field("Hide_Ui", &finishScript::Hide_Ui)
      .Field("Particle_1", &finishScript::Particle_1)
      .Field("Particle_2", &finishScript::Particle_2)
      .Field("Particle_3", &finishScript::Particle_3)
      .Field("Particle_4", &finishScript::Particle_4)
      .Field("Particle_5", &finishScript::Particle_5)
      .Field("After_Finish_camera", &finishScript::After_Finish_camera)
      .RuntimeField("j", &finishScript::j)
      .Handler("Show_Particles", &finishScript::Show_Particles)
      .Handler("Show_Victory_panel", &finishScript::Show_Victory_panel)
      .Handler("Show_Coin_panel", &finishScript::Show_Coin_panel)
      .Handler("Show_Claim_cars", &finishScript::Show_Claim_cars)
      .Handler("Call_Claim_cars", &finishScript::Call_Claim_cars)
      .Handler("Claim_car", &finishScript::Claim_car)
      .Handler("Loss_it", &finishScript::Loss_it)
      .Handler("Restart", &finishScript::Restart)
      .Handler("Home", &finishScript::Home)
      .Handler("Call_Interstitial", &finishScript::Call_Interstitial)
      .Handler("LoadLevelGame", &finishScript::LoadLevelGame)
      .Handler("Restart_LoadLevelGame", &finishScript::Restart_LoadLevelGame)
      .Handler("Home_LoadLevelGame", &finishScript::Home_LoadLevelGame)
      .Handler("LoadLevelAsync", &finishScript::LoadLevelAsync)
      .Handler("Restart_LoadLevelAsync", &finishScript::Restart_LoadLevelAsync)
      .Handler("Home_LoadLevelAsync", &finishScript::Home_LoadLevelAsync);
}
TARMAC_REGISTER(finishScript)

void finishScript::Start() {
  for (auto& fake : car_fakes) fake->SetActive(false);
}

// async is null until a load routine has obtained its operation, so FollowLoad is handed null up
// to then.
void finishScript::Update() { FollowLoad(async, loadingBar); }

void finishScript::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject) FinishContact(*collision.gameObject);
}

// The finish is a trigger across the road, so the car drives through it: its entry counts as
// the finish contact, as a touch of a solid finish does.
void finishScript::OnTriggerEnter(GameObject& other) { FinishContact(other); }

// Collision and trigger contacts both end here, and objects without the tag are ignored.
// Particle_5 covers the 1.5 s before Show_Particles, which switches it off again.
void finishScript::FinishContact(GameObject& other) {
  if (!other.CompareTag("Vehicle")) return;
  // Within this class banner_hide is set to 1 by every step of the finish sequence and returns to
  // 0 only when the player leaves through Claim_car, Loss_it, Restart or Home.
  AdsController::banner_hide = 1;
  AdsController::adcounter = 1;
  Invoke("Show_Particles", 1.5f);
  Hide_Ui->SetActive(false);
  Particle_5->SetActive(true);
  game_finish_song->Play();
}

void finishScript::Show_Particles() {
  AdsController::banner_hide = 1;
  Particle_5->SetActive(false);
  After_Finish_camera->SetActive(true);
  Particle_1->SetActive(true);
  Particle_2->SetActive(true);
  Invoke("Show_Victory_panel", 2.0f);
}

void finishScript::Show_Victory_panel() {
  AdsController::banner_hide = 1;
  Finish_panel->SetActive(true);
  Victory_Img->SetActive(true);
  Invoke("Show_Coin_panel", 1.0f);
}

// Schedules nothing further, which is what makes the sequence wait here. Finish_panel stays
// active; only the victory image inside the sequence gives way to the coin panel.
void finishScript::Show_Coin_panel() {
  AdsController::banner_hide = 1;
  Particle_1->SetActive(false);
  Particle_2->SetActive(false);
  Coin_position->SetActive(true);
  Particle_3->SetActive(true);
  Victory_Img->SetActive(false);
  Coin_panel->SetActive(true);
}

void finishScript::Call_Claim_cars() {
  AdsController::banner_hide = 1;
  Invoke("Show_Claim_cars", 2.7f);
}

void finishScript::Show_Claim_cars() {
  AdsController::banner_hide = 1;
  Particle_3->SetActive(false);
  Particle_1->SetActive(true);
  Car_claim_position->SetActive(true);
  Coin_panel->SetActive(false);
  Car_Claim_panel->SetActive(true);
  // Must run before the range test below, which reads the j it sets.
  SearchClaim();
  // When every car is owned j can equal the list's length; no model is placed then, though the
  // claim panel is still shown.
  if (j >= 0 && j < static_cast<int>(car_Claim.size())) {
    const Transform& place = Car_claim_position->transform();
    Instantiate(engine(), car_Claim[static_cast<std::size_t>(j)], place.position(), place.rotation());
  }
}

void finishScript::SearchClaim() {
  Prefs& prefs = engine().prefs();
  const int n = static_cast<int>(car_Claim.size());
  // The member j is itself the loop counter, so its value at either return, or after the last
  // pass, is the result.
  for (j = 0; j < n; ++j) {
    if (prefs.GetInt(progress::PurchasedVehicleKey(j)) != 1) return;
    // The current car does not change during the loop, so this can only succeed on the first pass.
    // With four cars, all owned, and car 3 current, j stays 0; with car 1 current the loop runs
    // out and j is 4.
    if (prefs.GetInt(progress::kCurrentCar) == n - 1) return;
  }
}

// Makes the chosen car both current and owned. With four cars all owned, j = 4 takes the second
// branch and records car 3; since the last car is then current, the next SearchClaim stops at car
// 0. An unowned j = 2 is recorded as it is.
void finishScript::RecordClaim() {
  const int n = static_cast<int>(car_Claim.size());
  int car = j;
  if (j >= kClaimThreshold) {
    car = j - 1;
  } else if (n > 0 && j >= n) {
    car = n - 1;  // a shorter list that is all owned claims its own last car, never one past it
  }
  Prefs& prefs = engine().prefs();
  prefs.SetInt(progress::kCurrentCar, car);
  prefs.SetInt(progress::PurchasedVehicleKey(car), 1);
}

void finishScript::Claim_car() {
  BeginMove(engine());
  Car_Claim_panel->SetActive(false);
  Car_Unlocked_panel->SetActive(true);
  Particle_4->SetActive(true);
  AdsController::banner_hide = 0;
  AdsController::adcounter = 1;
  // Recorded before the routine starts, so the new car is already in the store when the next scene
  // is requested.
  RecordClaim();
  StartRoutine(LoadLevelGame(2.0f));
}

// Takes the same way to the next level as Claim_car but writes nothing to the store, so the same
// car comes up at the next finish if ownership and the current car are unchanged.
void finishScript::Loss_it() {
  BeginMove(engine());
  StartRoutine(LoadLevelGame(2.0f));
  AdsController::banner_hide = 0;
  AdsController::adcounter = 1;
}

void finishScript::Restart() {
  BeginMove(engine());
  StartRoutine(Restart_LoadLevelGame(0.5f));
  AdsController::banner_hide = 0;
  AdsController::adcounter = 1;
}

void finishScript::Home() {
  BeginMove(engine());
  StartRoutine(Home_LoadLevelGame(0.5f));
  AdsController::banner_hide = 0;
  AdsController::adcounter = 1;
}

void finishScript::Call_Interstitial() { AdsController::adcounter = 1; }

// waitTime passes before the loading screen appears, leaving the current panels visible.
// LoadLevelAsync adds its own 0.6 s, so a claim requests the next level about 2.6 s after the
// button.
Routine finishScript::LoadLevelGame(float waitTime) {
  co_await WaitForSeconds(waitTime);
  loadingScreen->SetActive(true);
  StartRoutine(LoadLevelAsync());
}

// With the 0.5 s from Restart and the 1.0 s in Restart_LoadLevelAsync, the reload is requested
// about 1.5 s after the button.
Routine finishScript::Restart_LoadLevelGame(float waitTime) {
  co_await WaitForSeconds(waitTime);
  loadingScreen->SetActive(true);
  StartRoutine(Restart_LoadLevelAsync());
}

Routine finishScript::Home_LoadLevelGame(float waitTime) {
  co_await WaitForSeconds(waitTime);
  loadingScreen->SetActive(true);
  StartRoutine(Home_LoadLevelAsync());
}

Routine finishScript::LoadLevelAsync() {
  co_await WaitForSeconds(0.6f);
  auto op = StartMove(engine(), levels::NextLevelIndex(SceneManager::Of(engine())), loadingScreen);
  // Without an operation there is nothing to follow, so async keeps its earlier value and the
  // routine ends.
  if (!op) co_return;
  // Sharing the operation through the member is what lets Update see it, while this routine only
  // waits for it to finish.
  async = op;
  while (!(op->isDone() && op->progress() >= 0.9f)) co_await NextFrame();
}

Routine finishScript::Restart_LoadLevelAsync() {
  co_await WaitForSeconds(1.0f);
  // Passing the active scene's own index is what turns the move into a restart.
  auto op = StartMove(engine(), SceneManager::Of(engine()).ActiveBuildIndex(), loadingScreen);
  if (!op) co_return;
  async = op;
  while (!(op->isDone() && op->progress() >= 0.9f)) co_await NextFrame();
}

Routine finishScript::Home_LoadLevelAsync() {
  co_await WaitForSeconds(1.0f);
  auto op = StartMove(engine(), levels::kHome, loadingScreen);
  if (!op) co_return;
  async = op;
  while (!(op->isDone() && op->progress() >= 0.9f)) co_await NextFrame();
}

}  // namespace tarmac
