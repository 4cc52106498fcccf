#pragma once
// WaypointMap: the kart race's standings board and mini-map. Every frame it projects each kart
// onto the road, counts laps from the start-line crossings the projection reports, ranks the
// karts (most laps, then farthest along the road; ties to the one listed later) and shows the
// result as a map drawn in this object's local plane (world x to map x, world z to map y: the
// road as a closed line, a coloured dot per kart, the leader's larger) and as a text block with
// the player's lap count and the order of the karts.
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

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Describe(TypeInfo<WaypointMap>& t);

  // Dot scales of the leader and of everyone else.
  static constexpr float kLeaderDotScale = 4;
  static constexpr float kDotScale = 3;

 private:
  // Orders placeIndices_ as the ranking from the records as they stand.
  void Rank();
  void WriteStandings(int laps);

  std::shared_ptr<Material> _lineMaterial;
  std::shared_ptr<Material> _dotsMaterial;
  Ref<SplineFormer> _splineFormer;
  Ref<LineRenderer> _lineRenderer;
  std::vector<KartPlace> _places;
  Ref<TextMesh> _text;
  Ref<GameObject> _player;

  std::vector<int> placeIndices_;
  std::string standings_;
  bool reportedEmptyRoad_ = false;
};

}  // namespace tarmac
