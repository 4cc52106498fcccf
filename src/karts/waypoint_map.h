#pragma once
// WaypointMap: the kart race's standings board and mini-map. Every frame it projects each kart
// onto the road, counts laps from the start-line crossings the projection reports, ranks the
// karts (most laps, then farthest along the road; ties to the one listed later) and shows the
// result as a map drawn in this object's local plane (world x to map x, world z to map y: the
// road as a closed line, a coloured dot per kart, the leader's larger) and as a text block with
// the player's lap count and the order of the karts. With a race length (`_raceLaps`) the count
// reads as the lap being driven of the race's laps, "Lap 2/3".
#include <memory>
#include <string>
#include <vector>

#include "karts/kart_place.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class LineRenderer;
class SplineFormer;
class TextMesh;

class WaypointMap : public Behaviour {
 public:
  // A world point on the map's plane.
  static Vector3 ProjectPoint(Vector3 point) { return {point.x, point.z, 0}; }

  std::vector<KartPlace>& Places() { return _places; }
  const std::vector<KartPlace>& Places() const { return _places; }
  // The race's length in laps; 0 for a race without end.
  int RaceLaps() const { return _raceLaps; }
  // The player's place, or none when the player has no record.
  const KartPlace* PlayerPlace() const;
  // The places in race order from the records as they stand now: most laps first, then
  // farthest along the road, ties to the place listed later.
  std::vector<const KartPlace*> Standings() const;

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Describe(TypeInfo<WaypointMap>& t);

  // Dot scales of the leader and of everyone else.
  static constexpr float kLeaderDotScale = 4;
  static constexpr float kDotScale = 3;

 private:
  // Indices into _places in race order.
  static void Rank(const std::vector<KartPlace>& places, std::vector<int>& order);
  void WriteStandings(int laps);

  std::shared_ptr<Material> _lineMaterial;
  std::shared_ptr<Material> _dotsMaterial;
  Ref<SplineFormer> _splineFormer;
  Ref<LineRenderer> _lineRenderer;
  std::vector<KartPlace> _places;
  Ref<TextMesh> _text;
  Ref<GameObject> _player;
  int _raceLaps = 0;

  std::vector<int> placeIndices_;
  std::string standings_;
  bool reportedEmptyRoad_ = false;
};

}  // namespace tarmac
