#pragma once
// An asynchronous scene load as its starter sees it: progress from 0 to 1 and a done flag.
// Progress climbs to 0.9 while the scene loads and reaches 1 with done when the new scene
// replaces the loaded ones, at the end of that frame.

#include <string>

#include "platform/core/reflection.h"

namespace tarmac {

class AsyncOperation {
 public:
  AsyncOperation(int buildIndex, long startFrame) : buildIndex_(buildIndex), startFrame_(startFrame) {}
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  int buildIndex() const { return buildIndex_; }
  long startFrame() const { return startFrame_; }
  // The scene file it loads when it loads one by its path; empty for a build index.
  const std::string& file() const { return file_; }

  // Shown in the dump wherever a behaviour holds one.
  static void Describe(TypeInfo<AsyncOperation>& t) {
    t.RuntimeField("buildIndex", &AsyncOperation::buildIndex_)
        .RuntimeField("progress", &AsyncOperation::progress_)
        .RuntimeField("isDone", &AsyncOperation::done_);
  }

 private:
  friend class SceneManager;
  int buildIndex_;
  long startFrame_;  // not reflected: the dump's "loads" lists it
  std::string file_;  // a scene file loaded by its path (outside the build list): index -1
  float progress_ = 0;
  bool done_ = false;
};

}  // namespace tarmac
