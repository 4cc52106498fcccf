#pragma once
// Course_Progress: the strip across the top of a car race that shows how far along the road
// the player's car, the ghost (the level's best run, when there is one) and the finish are, and
// the split time against the best run at a few marks along the course: the race clock now less
// the best run's clock at the same mark, green ahead ("-0.42"), red behind ("+1.05"), shown
// for splitSeconds.
//
// Distances are along the road's waypoints (the road's SplineFormer), from the start.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "waypoints/path_intersection_data.h"

namespace tarmac {

class RectTransform;
class SplineFormer;
class Text;

class Course_Progress : public Behaviour {
 public:
  Ref<SplineFormer> road;
  Ref<Transform> finish;
  Ref<RectTransform> strip;        // the bar the markers move along, left (start) to right
  Ref<RectTransform> carMarker;
  Ref<RectTransform> ghostMarker;
  Ref<RectTransform> finishMarker;
  Ref<Text> splitText;
  int marks = 4;             // split marks, evenly between the start and the finish
  float splitSeconds = 3;    // how long a split stays up
  Color aheadColor{0.25f, 0.9f, 0.35f, 1};
  Color behindColor{1.0f, 0.3f, 0.25f, 1};

  // In the dump.
  float carDistance = 0;
  float ghostDistance = 0;
  float finishDistance = 0;
  int marksPassed = 0;
  float lastSplit = 0;       // seconds, negative ahead of the best run

  void Update() override;
  static void Describe(TypeInfo<Course_Progress>& t);

 private:
  float Along(Vector3 position, PathIntersectionData& hint) const;
  // The best run's race clock where it first reached `distance` along the road.
  bool GhostClockAt(float distance, double& seconds) const;
  void Place(RectTransform* marker, float distance) const;

  PathIntersectionData carHint_, ghostHint_, finishHint_;
  std::vector<std::pair<float, double>> ghostPath_;  // (distance, race clock) of each kept pose
  bool ghostMeasured_ = false;
  float splitShownUntil_ = -1;
};

}  // namespace tarmac
