/*
 * Turns the road's waypoints into a closed line once and the karts' positions into dots and text
 * on every update. Start builds the line and one child dot per kart, both in this object's local
 * space, so they move with it. Update ranks the places first, from the records the previous update
 * left, then projects each kart, adds its lap change, and places its dot. The dot sizes and the
 * written order therefore rest on those earlier records, while the player's lap count is already
 * the new one.
 */
#include "karts/waypoint_map.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/primitives.h"
#include "platform/ui/text_mesh.h"
#include "spline/spline_former.h"

namespace tarmac {

namespace {

// Null when the spline is unset or has no module; Start then draws no road, and Update leaves the
// records as they are.
const WaypointsModule* ModuleOf(const Ref<SplineFormer>& spline) {
  const SplineFormer* s = spline.Get();
  return s && s->WaypointsModule ? s->WaypointsModule.get() : nullptr;
}

}  // namespace

void WaypointMap::Awake() {
  // The map always draws its road with a line of its own.
  if (!GetComponent<LineRenderer>()) gameObject().AddComponent<LineRenderer>();
}

// Relies on Awake having run: the line component is used without a null check.
void WaypointMap::Start() {
  LineRenderer* line = GetComponent<LineRenderer>();
  _lineRenderer = line;
  line->useWorldSpace = false;
  line->material = Material::Instantiate(_lineMaterial);

  const WaypointsModule* module = ModuleOf(_splineFormer);
  std::vector<Vector3> points;
  if (module) {
    for (const std::shared_ptr<Waypoint>& w : module->Waypoints()) points.push_back(ProjectPoint(w->Position));
  }
  if (points.empty()) {
    reportedEmptyRoad_ = true;
    engine().log.Info("WaypointMap on '" + gameObject().Path() + "': the road has no waypoints; the map draws nothing");
  } else {
    points.push_back(points.front());  // closes the drawn road
  }
  line->SetPositions(std::move(points));

  for (std::size_t i = 0; i < _places.size(); ++i) {
    KartPlace& place = _places[i];
    GameObject* kart = place.KartTransform.Get();
    if (!kart) {
      engine().log.Info("WaypointMap on '" + gameObject().Path() + "': place " + std::to_string(i) +
                        " names no kart and is left out");
      // The place stays in _places, so it is still ranked and takes a row in the text, with "null"
      // for its name.
      continue;
    }
    GameObject& dot = CreatePrimitive(engine(), PrimitiveType::Sphere, kart->name + "LR", &transform(), false);
    dot.layer = gameObject().layer;
    // Each dot needs a material of its own, as the colour set below differs from place to place.
    std::shared_ptr<Material> material = Material::Instantiate(_dotsMaterial);
    if (!material) material = std::make_shared<Material>();
    material->color = place.Color;
    dot.GetComponent<MeshRenderer>()->material = material;
    // Until the road is there to put it on, the dot stays out of sight.
    dot.GetComponent<MeshRenderer>()->SetEnabled(!reportedEmptyRoad_);
    place.SetMaterial(std::move(material));
    place.SetDot(&dot);
  }
  placeIndices_.reserve(_places.size());
}

void WaypointMap::Rank(const std::vector<KartPlace>& places, std::vector<int>& order) {
  order.clear();
  for (std::size_t i = 0; i < places.size(); ++i) order.push_back(static_cast<int>(i));
  // The sort must be stable for the reversal to settle ties. Laps 1, 2, 2 with distances 50, 10,
  // 10 sort to 0, 1, 2 and reverse to 2, 1, 0, so place 2 leads.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const KartPlace& pa = places[static_cast<std::size_t>(a)];
    const KartPlace& pb = places[static_cast<std::size_t>(b)];
    if (pa.Laps != pb.Laps) return pa.Laps < pb.Laps;
    return pa.Data.PathDistance < pb.Data.PathDistance;
  });
  // Reversing the ascending order puts, among equals, the place listed later first.
  std::reverse(order.begin(), order.end());
}

// Ranks afresh instead of reading placeIndices_, so after an update it can differ from the text on
// screen. The pointers lead into _places and last only while that vector is not resized.
std::vector<const KartPlace*> WaypointMap::Standings() const {
  std::vector<int> order;
  Rank(_places, order);
  std::vector<const KartPlace*> standings;
  standings.reserve(order.size());
  for (int i : order) standings.push_back(&_places[static_cast<std::size_t>(i)]);
  return standings;
}

const KartPlace* WaypointMap::PlayerPlace() const {
  const GameObject* player = _player.Get();
  if (!player) return nullptr;
  for (const KartPlace& place : _places)
    if (place.KartTransform.Get() == player) return &place;
  return nullptr;
}

void WaypointMap::WriteStandings(int laps) {
  TextMesh* text = _text.Get();
  if (!text) throw MissingReferenceError("WaypointMap on '" + gameObject().Path() + "': _text is not set");
  if (_raceLaps > 0) {
    // The lap being driven: the first before the line is crossed, the last once it is done.
    standings_.assign("Lap ");
    // In a race of 3, laps of -1 or 0 show 1, 1 shows 2, and 3 still shows 3.
    standings_ += std::to_string(std::clamp(laps + 1, 1, _raceLaps));
    standings_ += '/';
    standings_ += std::to_string(_raceLaps);
  } else {
    standings_.assign("Lap: ");
    standings_ += std::to_string(laps);
  }
  standings_ += '\n';
  for (std::size_t i = 0; i < placeIndices_.size(); ++i) {
    if (i > 0) standings_ += '\n';
    const GameObject* kart = _places[static_cast<std::size_t>(placeIndices_[i])].KartTransform.Get();
    standings_ += std::to_string(i + 1);
    standings_ += ':';
    standings_ += kart ? kart->name : std::string("null");
  }
  // Assigned only on a difference, so an unchanged board leaves the text component untouched.
  if (text->text != standings_) text->text = standings_;
}

void WaypointMap::Update() {
  // Without places there is no front index to read below.
  if (_places.empty()) return;
  Rank(_places, placeIndices_);
  const int leader = placeIndices_.front();
  const WaypointsModule* module = ModuleOf(_splineFormer);
  const GameObject* player = _player.Get();
  for (std::size_t i = 0; i < _places.size(); ++i) {
    KartPlace& place = _places[i];
    const GameObject* kart = place.KartTransform.Get();
    if (!kart) continue;
    if (module) {
      // The old record goes in as the hint for the new one. LoopIncrement belongs to this one
      // projection, so it is added exactly once.
      place.Data = module->GetPathIntersectionData(kart->transform().position(), place.Data);
      place.Laps += place.Data.LoopIncrement;
    }
    if (GameObject* dot = place.Dot().Get()) {
      const float scale = static_cast<int>(i) == leader ? kLeaderDotScale : kDotScale;
      dot->transform().SetLocalScale({scale, scale, scale});
      // Uses the point on the road, not the kart's own position, so a kart beside the road still
      // has its dot on the line. The axes match ProjectPoint: (12, 3, 40) lands at (12, 40, 0).
      dot->transform().SetLocalPosition({place.Data.ClosestPoint.x, place.Data.ClosestPoint.z, 0});
    }
    if (player && kart == player) WriteStandings(place.Laps);
  }
}

void WaypointMap::Describe(TypeInfo<WaypointMap>& t) {
  t.Field("_lineMaterial", &WaypointMap::_lineMaterial)
      .Field("_dotsMaterial", &WaypointMap::_dotsMaterial)
      .Field("_splineFormer", &WaypointMap::_splineFormer)
      .RuntimeField("_lineRenderer", &WaypointMap::_lineRenderer)
      .Field("_places", &WaypointMap::_places)
      .Field("_text", &WaypointMap::_text)
      .Field("_player", &WaypointMap::_player)
      .Field("_raceLaps", &WaypointMap::_raceLaps);
}
TARMAC_REGISTER(WaypointMap)

}  // namespace tarmac
