// Pointer events between frames become each frame's touches with the right phases.
#include <gtest/gtest.h>

#include "platform/window/touch_tracker.h"

namespace tarmac {
namespace {

TEST(TouchTracker, ATouchGoesBeganMovedStationaryEnded) {
  TouchTracker t;
  // The source number 7 is not what callers see; the touch is reported under a small finger id,
  // here 0.
  t.Down(7, {10, 20});
  auto f1 = t.Frame();
  ASSERT_EQ(f1.size(), 1u);
  EXPECT_EQ(f1[0].phase, TouchPhase::Began);
  EXPECT_EQ(f1[0].fingerId, 0);
  EXPECT_EQ(f1[0].position, (Vector2{10, 20}));

  t.Move(7, {15, 18});
  auto f2 = t.Frame();
  ASSERT_EQ(f2.size(), 1u);
  EXPECT_EQ(f2[0].phase, TouchPhase::Moved);
  // The delta is taken against the previous frame's position: (15 - 10, 18 - 20).
  EXPECT_EQ(f2[0].deltaPosition, (Vector2{5, -2}));

  auto f3 = t.Frame();
  EXPECT_EQ(f3[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(f3[0].deltaPosition, (Vector2{}));

  // A lifted touch is reported for one more frame, as Ended, and is gone in the one after.
  t.Up(7, {16, 18});
  auto f4 = t.Frame();
  ASSERT_EQ(f4.size(), 1u);
  EXPECT_EQ(f4[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(t.Frame().empty());
}

TEST(TouchTracker, ATapBetweenTwoFramesIsStillSeen) {
  TouchTracker t;
  t.Down(1, {5, 5});
  t.Up(1, {5, 5});
  // Down and Up both precede this frame, so the end is held back: Began now, Ended in the next
  // frame.
  auto f1 = t.Frame();
  ASSERT_EQ(f1.size(), 1u);
  EXPECT_EQ(f1[0].phase, TouchPhase::Began);
  auto f2 = t.Frame();
  ASSERT_EQ(f2.size(), 1u);
  EXPECT_EQ(f2[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(t.Frame().empty());
}

TEST(TouchTracker, FingersGetTheLowestFreeIdsAndKeepThem) {
  TouchTracker t;
  t.Down(100, {0, 0});
  t.Down(200, {1, 1});
  auto f = t.Frame();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].fingerId, 0);
  EXPECT_EQ(f[1].fingerId, 1);
  t.Up(100, {0, 0});
  // This frame uses up the end of source 100, after which id 0 is free for source 300.
  t.Frame();
  t.Down(300, {2, 2});
  f = t.Frame();
  ASSERT_EQ(f.size(), 2u);
  // The list is in order of arrival, not of id, so the older finger with id 1 comes first.
  EXPECT_EQ(f[0].fingerId, 1) << "the second finger keeps its id";
  EXPECT_EQ(f[1].fingerId, 0) << "the new finger takes the freed one";
}

TEST(TouchTracker, LosingFocusCancelsEveryTouch) {
  TouchTracker t;
  t.Down(1, {0, 0});
  t.Down(2, {0, 0});
  // Takes the Began phases out of the way, so the next frame has just the cancellations to report.
  t.Frame();
  t.CancelAll();
  auto f = t.Frame();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].phase, TouchPhase::Canceled);
  EXPECT_EQ(f[1].phase, TouchPhase::Canceled);
  EXPECT_EQ(t.activeCount(), 0);
}

TEST(TouchTracker, EventsOfUnknownSourcesAreIgnored) {
  TouchTracker t;
  t.Move(9, {1, 1});
  t.Up(9, {1, 1});
  EXPECT_TRUE(t.Frame().empty());
}

}  // namespace
}  // namespace tarmac
