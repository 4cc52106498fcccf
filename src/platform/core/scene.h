#pragma once
// Scene: a set of root objects loaded together from one scene file (or made in code).
#include <string>
#include <vector>

namespace tarmac {

class GameObject;

class Scene {
 public:
  std::string name;
  std::string path;     // the file it was loaded from, empty when made in code
  int buildIndex = -1;  // position in the build list, -1 when not in it

  const std::vector<GameObject*>& roots() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class Engine;
  friend class Transform;
  friend class GameObject;
  std::vector<GameObject*> roots_;
};

}  // namespace tarmac
