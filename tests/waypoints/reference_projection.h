/*
 * Finds the waypoint closest to a position, then tests whether a segment beside it comes nearer
 * still, and derives path distance, start-line crossing and wrong-way flag from the winner. The
 * order matters: the waypoint scan decides which segments are tried, and the segment chosen
 * decides the crossing. ExpectSameRecord compares two such records, with SameBits for the
 * floating-point fields. No state is kept between calls; the caller hands the last record back as
 * the hint.
 */
#pragma once
// The path projection rule written out plainly over the waypoint records (their Position, Next,
// DistancePosition and Number), with no table and no shortcut: the yardstick the module's own
// query is held to, field by field and bit by bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/errors.h"
#include "waypoints/path_intersection_data.h"
#include "waypoints/waypoint.h"

namespace tarmac::test {

inline PathIntersectionData ReferenceProjection(const std::vector<std::shared_ptr<Waypoint>>& list, Vector3 position,
                                                const PathIntersectionData& previous) {
  const int count = static_cast<int>(list.size());
  if (count == 0) return {};
  const bool loop = list.back()->Next == list.front();
  // Closed paths wrap, so with four waypoints -1 gives 3; open paths clamp, so -1 gives 0.
  auto at = [&](long long i) -> const std::shared_ptr<Waypoint>& {
    if (!loop) return list[static_cast<std::size_t>(std::clamp<long long>(i, 0, count - 1))];
    return list[static_cast<std::size_t>(((i % count) + count) % count)];
  };

  long long lo = 0, hi = count - 1;
  // A hint narrows the scan to its number and one either side, even when the list no longer holds
  // that waypoint.
  if (previous.ClosestWaypoint) {
    lo = previous.ClosestWaypoint->Number - 1LL;
    hi = previous.ClosestWaypoint->Number + 1LL;
  }
  if (!loop) {
    // On an open path of four, a hint numbered 1000 leaves only waypoint 3 to scan.
    lo = std::clamp<long long>(lo, 0, count - 1);
    hi = std::clamp<long long>(hi, 0, count - 1);
  }
  std::shared_ptr<Waypoint> w;
  float nearest = std::numeric_limits<float>::max();
  for (long long i = lo; i <= hi; ++i) {
    float s = (at(i)->Position - position).sqrMagnitude();
    // Strictly less, so the first of two equal distances wins, and a NaN or infinite distance
    // leaves w null for the throw below.
    if (s < nearest) {
      w = at(i);
      nearest = s;
    }
  }
  if (!w) throw InvalidArgumentError("no waypoint within a finite distance");

  // The waypoint itself is the result to beat; past an open end it has no Next, so inFront stays
  // null.
  std::shared_ptr<Waypoint> behind = w, inFront = w->Next.Lock();
  float a = (w->Position - position).magnitude();
  Vector3 toPath = w->Position - position, closestPoint = w->Position, projection, direction;
  float pathDistance = w->DistancePosition;
  if (inFront) direction = inFront->Position - w->Position;

  lo = w->Number - 1LL;
  hi = w->Number + 1LL;
  if (!loop) {
    // The last segment of an open path starts at count - 2.
    lo = std::clamp<long long>(lo, 0, count - 2);
    hi = std::clamp<long long>(hi, 0, count - 2);
  }
  for (long long k = lo; k <= hi; ++k) {
    const std::shared_ptr<Waypoint>& s = at(k);
    std::shared_ptr<Waypoint> t = s->Next.Lock();
    if (!t) continue;
    Vector3 seg = t->Position - s->Position;
    Vector3 rel = position - s->Position;
    float segSqr = seg.sqrMagnitude();
    Vector3 proj;
    // A segment without length projects everything onto its start.
    if (segSqr >= std::numeric_limits<float>::min()) {
      float dot = Vector3::Dot(rel, seg);
      // For a segment from x = 0 to 10 and a position at x = 12, dot is 120 against 100, so it is
      // skipped; the next one gives 20 / 100, a foot 2 along and path distance 12.
      if (!(dot <= segSqr && dot >= 0)) continue;  // the foot lies off the segment
      proj = seg * (dot / segSqr);
    }
    Vector3 candidate = proj - rel;
    float d = candidate.magnitude();
    // A tie keeps the earlier candidate, so a waypoint beats a segment that ends on it.
    if (!(d < a)) continue;
    a = d;
    toPath = candidate;
    closestPoint = s->Position + proj;
    pathDistance = s->DistancePosition + proj.magnitude();
    projection = proj;
    direction = seg;
    behind = s;
    inFront = t;
  }

  // The crossing test reads list[1].
  if (count < 2) CheckIndex(1, count, "waypoint");
  int loopIncrement = 0;
  const Waypoint* before = previous.Waypoints.InFront.get();
  if (before == list[0].get() && inFront == list[1]) loopIncrement = 1;
  else if (before == list[1].get() && inFront == list[0]) loopIncrement = -1;
  // The waypoint once behind is now in front. The null test keeps an empty hint from matching a
  // null inFront.
  const bool wrongWay = previous.Waypoints.Behind && previous.Waypoints.Behind == inFront;
  return PathIntersectionData(WaypointPair(behind, inFront), w, closestPoint, pathDistance, a, projection, direction,
                              toPath, loopIncrement, wrongWay);
}

// The same bits, so that -0 and 0 differ and a NaN matches only itself.
inline bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
inline bool SameBits(Vector3 a, Vector3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

// Waypoints must be the same objects, not merely equal ones.
inline void ExpectSameRecord(const PathIntersectionData& got, const PathIntersectionData& want) {
  EXPECT_EQ(got.Waypoints.Behind, want.Waypoints.Behind);
  EXPECT_EQ(got.Waypoints.InFront, want.Waypoints.InFront);
  EXPECT_EQ(got.ClosestWaypoint, want.ClosestWaypoint);
  EXPECT_TRUE(SameBits(got.ClosestPoint, want.ClosestPoint));
  EXPECT_TRUE(SameBits(got.PathDistance, want.PathDistance)) << got.PathDistance << " vs " << want.PathDistance;
  EXPECT_TRUE(SameBits(got.DistanceToPath, want.DistanceToPath))
      << got.DistanceToPath << " vs " << want.DistanceToPath;
  EXPECT_TRUE(SameBits(got.Projection, want.Projection));
  EXPECT_TRUE(SameBits(got.PathDirection, want.PathDirection));
  EXPECT_TRUE(SameBits(got.VectorToPath, want.VectorToPath));
  EXPECT_EQ(got.LoopIncrement, want.LoopIncrement);
  EXPECT_EQ(got.WrongWay, want.WrongWay);
}

}  // namespace tarmac::test
