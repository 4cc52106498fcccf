#pragma once
// Rival_Grid: the rival cars of a race. Before the first frame it spawns `count` rivals
// ("Rival 1", "Rival 2", ...) from the race's car list, each a little faster than the player's
// car (the player's car index + 1, + 2, ..., clamped to the list), in the grid slots beside and
// ahead of the start point, each with a RivalDriver of its own skill. Rivals carry `tag`, not the
// player's "Vehicle", so the finish, the race clock and the game-over volumes never react to
// them. They wait held, as the player's car does, until Release_Rivals (the countdown's GO).
// With the "Rivals" setting off no rival is spawned: the race is a time trial.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class Back_To_Road;
class SplineFormer;
class VehicleCamera;

class Rival_Grid : public Behaviour {
 public:
  Ref<VehicleCamera> vehicleCamera;  // the player's: the car list, the start point, the hold for GO
  Ref<SplineFormer> road;
  Ref<Back_To_Road> backToRoad;      // the road's surfaces, shared with the rivals' drivers
  Ref<Transform> finishLine;         // rivals finish where the road passes it; none: the road's end
  int count = 3;
  // Per rival: its slot from the start point (m right, up, ahead), its skill (1 drives as the
  // autopilot does; above it brakes later and takes bends faster, and errs less) and the lane it
  // settles to (m right of the centre line).
  std::vector<Vector3> slots{{2.6f, 0, 0}, {-1.6f, 0, 9}, {1.6f, 0, 9}};
  std::vector<float> skills{0.92f, 0.98f, 1.04f};
  std::vector<float> lanes{2.0f, -2.0f, 0};
  std::string tag = "Rival";

  // Run time, in the dump.
  std::vector<Ref<GameObject>> rivals;  // the spawned rivals, in order

  void Start() override;
  void Update() override;
  // GO: every rival may drive.
  void Release_Rivals();

  static void Describe(TypeInfo<Rival_Grid>& t);

 private:
  bool playerAdded_ = false;  // the player's car is among each rival's others
};

}  // namespace tarmac
