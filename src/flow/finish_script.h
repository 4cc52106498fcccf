#pragma once
// finishScript: on the finish object of a race scene. The player's car (tag "Vehicle") touching
// it starts the timed finish: the race UI goes, effects and the finish camera come on (1.5 s), the
// victory panel shows (3.5 s), then the coin panel (4.5 s), which waits for a button. From there
// the claim panel offers the first car the player does not own yet (2.7 s after the call), and
// the moves go on to the next level, restart this one or return home, each in two waits behind
// the loading panel. Every step also writes the ad flags.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/scene/async_operation.h"
#include "platform/ui/slider.h"

namespace tarmac {

class AudioSource;
class ObjectTemplate;

class finishScript : public Behaviour {
 public:
  Ref<GameObject> loadingScreen;
  Ref<Slider> loadingBar;
  std::shared_ptr<AsyncOperation> async;
  std::vector<Ref<GameObject>> car_fakes;
  std::vector<std::shared_ptr<ObjectTemplate>> car_Claim;  // display models, by car index
  Ref<AudioSource> game_finish_song;
  Ref<GameObject> Finish_panel;
  Ref<GameObject> Victory_Img;
  Ref<GameObject> Coin_panel;
  Ref<GameObject> Car_Claim_panel;
  Ref<GameObject> Car_Unlocked_panel;
  Ref<GameObject> Coin_position;
  Ref<GameObject> Car_claim_position;
  Ref<GameObject> Hide_Ui;
  Ref<GameObject> Particle_1;
  Ref<GameObject> Particle_2;
  Ref<GameObject> Particle_3;
  Ref<GameObject> Particle_4;
  Ref<GameObject> Particle_5;
  Ref<GameObject> After_Finish_camera;
  int j = 0;  // the car the claim search chose, kept for the claim button

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(GameObject& other) override;

  void Call_Claim_cars();
  void Claim_car();
  void Loss_it();
  void Restart();
  void Home();
  void Call_Interstitial();

  static void Describe(TypeInfo<finishScript>& t);

 private:
  void FinishContact(GameObject& other);
  void Show_Particles();
  void Show_Victory_panel();
  void Show_Coin_panel();
  void Show_Claim_cars();

  // Leaves j at the first car not owned (car 0 when the current car is the last of the list),
  // or at the list's length when every car is owned.
  void SearchClaim();
  void RecordClaim();

  Routine LoadLevelGame(float waitTime);
  Routine Restart_LoadLevelGame(float waitTime);
  Routine Home_LoadLevelGame(float waitTime);
  Routine LoadLevelAsync();
  Routine Restart_LoadLevelAsync();
  Routine Home_LoadLevelAsync();
};

}  // namespace tarmac
