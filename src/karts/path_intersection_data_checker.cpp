/*
 * Projects the probe onto the road in each update and keeps one record, which the rays, the line,
 * the text box and the gizmo spheres all read. The previous record goes back into the query, so
 * the updates form a chain. The mouse is followed last, so a move is projected only in the next
 * update, while LateUpdate already places the text at the new position.
 */
#include "karts/path_intersection_data_checker.h"

#include "platform/core/engine.h"
#include "platform/gui/immediate_gui.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "spline/spline_former.h"

namespace tarmac {

namespace {
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kCyan{0, 1, 1, 1};
constexpr float kSphereRadius = 0.1f;
}  // namespace

LineRenderer& PathIntersectionDataChecker::LineRenderer() {
  // The method's name hides the type's inside the class, hence the namespace on the type. A dead
  // reference leads to finding or adding the component and setting it up again.
  if (tarmac::LineRenderer* line = _lineRenderer.Get()) return *line;
  tarmac::LineRenderer* line = GetComponent<tarmac::LineRenderer>();
  if (!line) line = gameObject().AddComponent<tarmac::LineRenderer>();
  line->useWorldSpace = false;
  line->startColor = line->endColor = kRed;
  line->startWidth = line->endWidth = 0.1f;
  line->material = Material::Instantiate(_lineMaterial);
  _lineRenderer = line;
  return *line;
}

void PathIntersectionDataChecker::Awake() {
  // Only makes sure the component exists; its look is set by LineRenderer() on first use.
  if (!GetComponent<tarmac::LineRenderer>()) gameObject().AddComponent<tarmac::LineRenderer>();
}

void PathIntersectionDataChecker::Update() {
  const SplineFormer* spline = _splineFormer.Get();
  // Without a road the old record stays, and the mouse is not followed either.
  if (!spline || !spline->WaypointsModule) return;
  const Vector3 p = transform().position();
  _data = spline->WaypointsModule->GetPathIntersectionData(p, _data);

  DebugDraw& debug = engine().debug;
  debug.DrawRay(p, _data.VectorToPath, kRed);
  if (_data.Waypoints.Behind) debug.DrawRay(_data.Waypoints.Behind->Position, _data.Projection, kCyan);

  LineRenderer().SetPositions({Vector3::zero(), _data.VectorToPath});

  if (engine().IsPlaying()) FollowMouse();
}

void PathIntersectionDataChecker::FollowMouse() {
  const Camera* camera = Camera::main(engine());
  if (!camera) return;
  const Ray ray = camera->ScreenPointToRay(engine().input.mousePosition());
  // Where the ray meets the ground plane through the origin; a ray that never comes down to
  // it (or runs along it) leaves the probe where it is.
  if (ray.direction.y == 0) return;
  // From a height of 10 with a direction y of -0.5 the distance is 20; a ray pointing up from
  // there gives a negative one.
  const float distance = -ray.origin.y / ray.direction.y;
  // Written as a negation so that a NaN distance is rejected too.
  if (!(distance > 0)) return;
  transform().SetPosition(ray.GetPoint(distance));
}

void PathIntersectionDataChecker::LateUpdate() {
  const Camera* camera = Camera::main(engine());
  if (!camera) return;
  const Vector3 s = camera->WorldToScreenPoint(transform().position());
  if (s.z <= 0) return;  // behind the camera: nowhere on screen
  ImmediateGui& gui = Gui(engine());
  const std::string text = _data.ToString();
  const Vector2 size = gui.LabelSize(text);
  // Screen points count y from the bottom and the GUI from the top: at a screen height of 600, y
  // 500 becomes 100.
  const Rect2D r{s.x, static_cast<float>(engine().screen.height) - s.y, size.x, size.y};
  gui.Box(r);
  gui.Label(r, text);
}

void PathIntersectionDataChecker::OnDrawGizmos(DebugDraw& debug) {
  // Drawn in the colour the caller left set; cyan applies only to the two waypoints after it.
  debug.DrawSphere(_data.ClosestPoint, kSphereRadius);
  debug.color = kCyan;
  if (_data.Waypoints.Behind) debug.DrawSphere(_data.Waypoints.Behind->Position, kSphereRadius);
  if (_data.Waypoints.InFront) debug.DrawSphere(_data.Waypoints.InFront->Position, kSphereRadius);
}

void PathIntersectionDataChecker::Describe(TypeInfo<PathIntersectionDataChecker>& t) {
  t.Field("_splineFormer", &PathIntersectionDataChecker::_splineFormer)
      .RuntimeField("_data", &PathIntersectionDataChecker::_data)
      .Field("_lineMaterial", &PathIntersectionDataChecker::_lineMaterial)
      .RuntimeField("_lineRenderer", &PathIntersectionDataChecker::_lineRenderer);
}
TARMAC_REGISTER(PathIntersectionDataChecker)

}  // namespace tarmac
