/*
 * Turns positions on the road into marker places on the strip and split times. Update drives it
 * all: Along measures the finish once and the car every frame, and Place maps those distances onto
 * the strip. The first frame with a ghost also builds a table of distance against race clock from
 * its run, which GhostClockAt reads when the car passes a mark. Nothing runs until the road has
 * two waypoints and the camera a target.
 */
#include "driving/course_progress.h"

#include <algorithm>
#include <cstdio>

#include "driving/ghost_car.h"
#include "driving/vehicle_camera.h"
#include "flow/race_timer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "spline/spline_former.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

void Course_Progress::Describe(TypeInfo<Course_Progress>& t) {
  t.Field("road", &Course_Progress::road)
      .Field("finish", &Course_Progress::finish)
      .Field("strip", &Course_Progress::strip)
      .Field("carMarker", &Course_Progress::carMarker)
      .Field("ghostMarker", &Course_Progress::ghostMarker)
      .Field("finishMarker", &Course_Progress::finishMarker)
      .Field("splitText", &Course_Progress::splitText)
      .Field("marks", &Course_Progress::marks)
      .Field("splitSeconds", &Course_Progress::splitSeconds)
      .Field("aheadColor", &Course_Progress::aheadColor)
      .Field("behindColor", &Course_Progress::behindColor)
      .RuntimeField("carDistance", &Course_Progress::carDistance)
      .RuntimeField("ghostDistance", &Course_Progress::ghostDistance)
      .RuntimeField("finishDistance", &Course_Progress::finishDistance)
      .RuntimeField("marksPassed", &Course_Progress::marksPassed)
      .RuntimeField("lastSplit", &Course_Progress::lastSplit);
}
TARMAC_REGISTER(Course_Progress)

float Course_Progress::Along(Vector3 position, PathIntersectionData& hint) const {
  // The hint is updated in place and carries the answer, so each thing followed keeps its own.
  road->WaypointsModule->UpdatePathIntersectionData(position, hint);
  return hint.PathDistance;
}

void Course_Progress::Place(RectTransform* marker, float distance) const {
  if (!marker || !strip || finishDistance <= 0) return;
  // Measured from the strip's middle: with the finish at 2000 and a strip 400 wide, a car at 500
  // has share 0.25 and sits at -100. Past the finish it stays at the right end.
  const float share = std::clamp(distance / finishDistance, 0.0f, 1.0f);
  marker->anchoredPosition.x = (share - 0.5f) * strip->sizeDelta.x;
}

bool Course_Progress::GhostClockAt(float distance, double& seconds) const {
  for (std::size_t i = 1; i < ghostPath_.size(); ++i) {
    const auto [d0, t0] = ghostPath_[i - 1];
    const auto [d1, t1] = ghostPath_[i];
    // Distances in the table never fall, so only one pair can span the mark, and pairs without
    // progress are skipped. Between (90, 4 s) and (110, 5 s), a mark at 100 gives 4.5 s.
    if (d1 >= distance && d0 < distance) {
      seconds = t0 + (t1 - t0) * (distance - d0) / std::max(d1 - d0, 1e-4f);
      return true;
    }
  }
  return false;
}

void Course_Progress::Update() {
  if (!road || !road->WaypointsModule || road->WaypointsModule->Waypoints().size() < 2) return;
  auto* camera = engine().FirstOfType<VehicleCamera>();
  if (!camera || !camera->target) return;
  if (finishDistance <= 0 && finish) finishDistance = Along(finish->position(), finishHint_);
  carDistance = Along(camera->target->position(), carHint_);
  Place(carMarker.Get(), carDistance);
  Place(finishMarker.Get(), finishDistance);

  auto* ghost = engine().FirstOfType<Ghost_Car>();
  if (ghostMarker) ghostMarker->gameObject().SetActive(ghost != nullptr);
  if (ghost) {
    if (!ghostMeasured_) {
      // Where the best run was at each kept pose, once: the splits read it at every mark.
      ghostMeasured_ = true;
      PathIntersectionData hint;
      float furthest = 0;
      for (std::size_t i = 0; i < ghost->run.poses.size(); ++i) {
        // Keeping the furthest distance so far gives the clock of the first arrival even if the
        // run rolled back.
        furthest = std::max(furthest, Along(ghost->run.poses[i].position, hint));
        ghostPath_.emplace_back(furthest, ghost->run.SecondsSinceRelease(i * RunRecording::kPoseEvery));
      }
    }
    ghostDistance = Along(ghost->transform().position(), ghostHint_);
    Place(ghostMarker.Get(), ghostDistance);
  }

  auto* timer = engine().FirstOfType<Race_Timer>();
  const float now = engine().time.timeSinceLevelLoad();
  if (timer && timer->running && finishDistance > 0 && marksPassed < marks) {
    // With 4 marks and a finish at 1000 they lie at 200, 400, 600 and 800, so none falls on the
    // finish.
    const float mark = finishDistance * static_cast<float>(marksPassed + 1) / static_cast<float>(marks + 1);
    double ghostClock = 0;
    if (carDistance >= mark) {
      // Counted even when there is no ghost time to compare, so each mark is tried once.
      ++marksPassed;
      if (ghost && GhostClockAt(mark, ghostClock) && splitText) {
        lastSplit = timer->elapsed - static_cast<float>(ghostClock);
        char text[32];
        std::snprintf(text, sizeof text, "%+.2f", static_cast<double>(lastSplit));
        splitText->text = text;
        splitText->color = lastSplit <= 0 ? aheadColor : behindColor;
        splitText->gameObject().SetActive(true);
        splitShownUntil_ = now + splitSeconds;
      }
    }
  }
  // -1 means no split is up; a newer split moves the deadline on.
  if (splitText && splitShownUntil_ >= 0 && now > splitShownUntil_) {
    splitText->gameObject().SetActive(false);
    splitShownUntil_ = -1;
  }
}

}  // namespace tarmac
