/*
 * Keeps one running standing per tracked car, the player's at index 0, and recognises the player
 * by that index from then on. Each frame it moves every car's projection along the road, ranks
 * copies of the standings and looks up where index 0 landed. The first frame that finds the player
 * finished fixes the final place, may store it as the level's best and opens the panel. From then
 * on the panel text is rewritten each frame, so rivals still on the road get their times as they
 * finish.
 */
#include "driving/race_standings.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "driving/rival_driver.h"
#include "driving/road_driving.h"
#include "driving/rival_grid.h"
#include "driving/vehicle_camera.h"
#include "flow/best_times.h"
#include "flow/progress_keys.h"
#include "flow/race_timer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/ui/text.h"
#include "spline/spline_former.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

void Race_Standings::Describe(TypeInfo<Race_Standings>& t) {
  t.Field("vehicleCamera", &Race_Standings::vehicleCamera)
      .Field("rivalGrid", &Race_Standings::rivalGrid)
      .Field("road", &Race_Standings::road)
      .Field("raceTimer", &Race_Standings::raceTimer)
      .Field("placeText", &Race_Standings::placeText)
      .Field("placePanel", &Race_Standings::placePanel)
      .Field("standingsText", &Race_Standings::standingsText)
      .Field("standingsPanel", &Race_Standings::standingsPanel)
      .Field("playerName", &Race_Standings::playerName)
      .RuntimeField("place", &Race_Standings::place)
      .RuntimeField("cars", &Race_Standings::cars)
      .RuntimeField("playerFinished", &Race_Standings::playerFinished)
      .RuntimeField("finishPlace", &Race_Standings::finishPlace);
}
TARMAC_REGISTER(Race_Standings)

std::vector<int> RankStandings(const std::vector<RaceStanding>& standings) {
  std::vector<int> order(standings.size());
  std::iota(order.begin(), order.end(), 0);
  // Worst first with a stable sort, then reversed: as the kart race ranks, so that of two cars
  // equal in everything the one later in the list comes first.
  auto worse = [&](int a, int b) {
    // True when car a ranks below car b. Laps and distance are compared only between two
    // unfinished cars, so driving on past the finish cannot change a finished car's rank.
    const RaceStanding& x = standings[static_cast<std::size_t>(a)];
    const RaceStanding& y = standings[static_cast<std::size_t>(b)];
    if (x.finished != y.finished) return !x.finished;
    if (x.finished) return x.finishTime > y.finishTime;
    if (x.laps != y.laps) return x.laps < y.laps;
    return x.distance < y.distance;
  };
  // Example: car 0 at 500 m, car 1 finished, car 2 at 620 m on the same lap sort to 0, 2, 1 and
  // reverse to 1, 2, 0.
  std::stable_sort(order.begin(), order.end(), worse);
  std::reverse(order.begin(), order.end());
  return order;
}

// Runs once, from the first Update, so the rivals and the camera's target must exist by then.
// Otherwise the list stays empty and Update returns early.
void Race_Standings::Track() {
  started_ = true;
  tracked_.clear();
  const bool withRivals = rivalGrid && !rivalGrid->rivals.empty();
  if (placePanel) placePanel->SetActive(withRivals);
  if (!withRivals || !vehicleCamera || !vehicleCamera->target) return;
  // The player goes in first because Update and WriteStandings take index 0 as the player.
  tracked_.push_back({vehicleCamera->target.Get(), {}, vehicleCamera->target->position(), {}});
  for (const Ref<GameObject>& rival : rivalGrid->rivals)
    if (rival) tracked_.push_back({&rival->transform(), {}, rival->transform().position(), {}});
  // Counts the player too: three rivals give 4.
  cars = static_cast<int>(tracked_.size());
}

void Race_Standings::Update() {
  if (!started_) Track();
  if (tracked_.empty() || !road || !road->WaypointsModule || road->WaypointsModule->Waypoints().size() < 2) return;
  const WaypointsModule& module = *road->WaypointsModule;

  std::vector<RaceStanding> standings;
  standings.reserve(tracked_.size());
  for (std::size_t i = 0; i < tracked_.size(); ++i) {
    Tracked& t = tracked_[i];
    TrackAlongRoad(module, t.car->position(), t.data, t.lastPosition);
    // Laps add up in the standing, outside data, so they survive when TrackAlongRoad resets data
    // after a jump of more than 10 m.
    t.standing.laps += t.data.LoopIncrement;
    t.standing.distance = t.data.PathDistance;
    if (i == 0) {
      // The time is copied once, on the first frame the clock reports the finish.
      if (raceTimer && raceTimer->Finished() && !t.standing.finished) {
        t.standing.finished = true;
        t.standing.finishTime = raceTimer->elapsed;
      }
    } else if (auto* driver = t.car->gameObject().GetComponent<RivalDriver>(); driver && driver->finished) {
      t.standing.finished = true;
      t.standing.finishTime = driver->finishTime;
    }
    standings.push_back(t.standing);
  }
  const std::vector<int> order = RankStandings(standings);
  // An order of 2, 0, 1, 3 has the player's 0 at position 1, which gives place 2.
  place = static_cast<int>(std::find(order.begin(), order.end(), 0) - order.begin()) + 1;
  if (placeText) placeText->text = std::to_string(place) + "/" + std::to_string(cars);

  // The playerFinished flag lets this block run once; place may still be updated later,
  // finishPlace not.
  if (tracked_[0].standing.finished && !playerFinished) {
    playerFinished = true;
    finishPlace = place;
    const int level = SceneManager::Of(engine()).ActiveBuildIndex();
    if (standingsPanel) standingsPanel->SetActive(true);
    if (level >= 0) {
      Prefs& prefs = engine().prefs();
      const std::string key = progress::BestPlaceKey(level);
      const int best = prefs.GetInt(key);
      // A stored 3 is replaced by 2 but not by another 3.
      if (best < 1 || place < best) prefs.SetInt(key, place);  // absent reads 0
    }
  }
  if (playerFinished) WriteStandings(order);
}

void Race_Standings::WriteStandings(const std::vector<int>& order) {
  if (!standingsText) return;
  std::string text;
  for (std::size_t k = 0; k < order.size(); ++k) {
    // Standings were pushed in the order of tracked_, so a ranked index fits both lists.
    const Tracked& t = tracked_[static_cast<std::size_t>(order[k])];
    const std::string name = order[k] == 0 ? playerName : t.car->gameObject().name;
    const std::string time = t.standing.finished ? BestTimes::Format(t.standing.finishTime) : "racing";
    if (!text.empty()) text += "\n";
    text += std::to_string(k + 1) + ". " + name + "  " + time;
  }
  standingsText->text = text;
}

}  // namespace tarmac
