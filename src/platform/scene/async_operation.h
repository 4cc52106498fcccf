#pragma once
// An asynchronous scene load as its starter sees it: progress from 0 to 1 and a done flag.
// Progress climbs to 0.9 while the scene loads and reaches 1 with done when the new scene
// replaces the loaded ones, at the end of that frame.

namespace tarmac {

class AsyncOperation {
 public:
  AsyncOperation(int buildIndex, long startFrame) : buildIndex_(buildIndex), startFrame_(startFrame) {}
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  int buildIndex() const { return buildIndex_; }
  long startFrame() const { return startFrame_; }

 private:
  friend class SceneManager;
  int buildIndex_;
  long startFrame_;
  float progress_ = 0;
  bool done_ = false;
};

}  // namespace tarmac
