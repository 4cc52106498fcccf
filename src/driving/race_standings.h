#pragma once
// Race_Standings: the places of a car race with rivals. Every frame it follows each car (the
// player's and the Rival_Grid's rivals) along the road with the waypoint projection and counts
// its laps from the start-line crossings, as the kart race's standings do, and ranks them: a car
// that has finished ahead of one that has not, the earlier finish first; the others by laps and
// then distance along the road. The HUD shows the player's place as "2/4". At the player's
// finish it keeps the best place of the level ("Best_Place" + build index) and the finish panel
// lists the order with each finished car's time (the others by where they are). With no rivals
// (the "Rivals" setting off) the place is not shown: the race is a time trial.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "waypoints/path_intersection_data.h"

namespace tarmac {

class Race_Timer;
class Rival_Grid;
class SplineFormer;
class Text;
class VehicleCamera;

// One car's standing: what the ranking reads.
struct RaceStanding {
  bool finished = false;
  float finishTime = 0;  // s from GO, when finished
  int laps = 0;
  float distance = 0;    // m along the road
};

// The cars' indices, first place first. Finished cars lead, by finish time; the others follow by
// laps, then distance. Cars equal on all of it rank as the kart race ranks them: the one later
// in the list first.
std::vector<int> RankStandings(const std::vector<RaceStanding>& standings);

class Race_Standings : public Behaviour {
 public:
  Ref<VehicleCamera> vehicleCamera;  // the player's car
  Ref<Rival_Grid> rivalGrid;
  Ref<SplineFormer> road;
  Ref<Race_Timer> raceTimer;         // the player's clock: it stops at the player's finish
  Ref<Text> placeText;               // the HUD's "2/4"
  Ref<GameObject> placePanel;        // shown only when there are rivals
  Ref<Text> standingsText;           // the finish panel's order
  Ref<GameObject> standingsPanel;    // shown with it, at the player's finish
  std::string playerName = "You";

  // Run time, in the dump.
  int place = 0;   // the player's, 1 = first; 0 before the cars are known
  int cars = 0;
  bool playerFinished = false;
  int finishPlace = 0;  // the player's place at its finish

  void Update() override;

  static void Describe(TypeInfo<Race_Standings>& t);

 private:
  struct Tracked {
    Transform* car = nullptr;
    PathIntersectionData data;
    Vector3 lastPosition;
    RaceStanding standing;
  };
  void Track();
  void WriteStandings(const std::vector<int>& order);

  std::vector<Tracked> tracked_;
  bool started_ = false;
};

}  // namespace tarmac
