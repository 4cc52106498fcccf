#include "waypoints/path_table.h"

#include <limits>

namespace tarmac {

void PathTable::Clear() { Fill({}, false); }

void PathTable::Fill(const std::vector<std::shared_ptr<Waypoint>>& waypoints, bool loop) {
  count_ = static_cast<int>(waypoints.size());
  const std::size_t entries = waypoints.size() + 3;
  for (std::vector<float>* column : {&x, &y, &z, &distance, &segX, &segY, &segZ, &segSqr})
    column->assign(entries, 0.0f);
  hasSegment.assign(entries, 0);
  next.assign(entries, -1);
  index.assign(entries, -1);
  if (count_ == 0) return;

  auto put = [&](std::size_t at, int i) {
    const Waypoint& w = *waypoints[static_cast<std::size_t>(i)];
    x[at] = w.Position.x;
    y[at] = w.Position.y;
    z[at] = w.Position.z;
    distance[at] = w.DistancePosition;
    const Waypoint* n = w.Next.Get();
    const Vector3 seg = n ? n->Position - w.Position : Vector3::zero();
    segX[at] = seg.x;
    segY[at] = seg.y;
    segZ[at] = seg.z;
    segSqr[at] = seg.sqrMagnitude();
    hasSegment[at] = n ? -1 : 0;
    next[at] = n ? n->Number : -1;
    index[at] = i;
  };
  for (int i = 0; i < count_; ++i) put(static_cast<std::size_t>(offset(i)), i);
  const std::size_t before = 0, after = static_cast<std::size_t>(offset(count_));
  if (loop) {
    put(before, count_ - 1);
    put(after, 0);
    put(after + 1, count_ > 1 ? 1 : 0);
  } else {
    const float none = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t at : {before, after, after + 1}) x[at] = y[at] = z[at] = none;
  }
}

}  // namespace tarmac
