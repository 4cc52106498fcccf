// Editing the node list of a spline: adding, inserting, removing and moving nodes to another
// spline.
#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "spline/spline_former.h"

namespace tarmac {

// Nodes compare themselves with these two when they look for their neighbours, so both have to be
// current before the nodes refresh. An empty vector has no front or back to read, hence the early
// return.
void SplineFormer::RefreshNodesValues() {
  if (Nodes.empty()) return;
  _endNode = Nodes.back();
  _startNode = Nodes.front();
}

int SplineFormer::IndexOf(const SplineNode* node) const {
  if (!node) return -1;
  // Inside a one-pass recomputation the index stored in the node replaces the scan. It counts only
  // if that slot holds this very node; otherwise the scan below decides.
  if (_inOnePass) {
    int k = node->_passIndex;
    if (k >= 0 && static_cast<std::size_t>(k) < Nodes.size() && Nodes[k].Get() == node) return k;
  }
  for (std::size_t i = 0; i < Nodes.size(); ++i)
    if (Nodes[i].Get() == node) return static_cast<int>(i);
  return -1;
}

SplineNode* SplineFormer::AddNodeImmediately(const Ref<SplineNode>& after) {
  // Checked before the object is created, so a full spline is refused with the scene unchanged.
  if (Nodes.size() >= static_cast<std::size_t>(kMaxNodes)) {
    throw ArgumentOutOfRangeError("'" + gameObject().Path() + "' already has " + std::to_string(Nodes.size()) +
                                  " nodes, the most a spline takes");
  }
  GameObject* object = engine().CreateGameObject("node", &transform());
  object->transform().SetPosition(transform().position());
  // The node's creation step runs now and finds no spline; it gets this one right after.
  auto* node = object->AddComponent<SplineNode>();
  // Must be set before the Update loop below: while editing, Update reaches Clean, which destroys
  // a node that has no spline.
  node->SplineFormer = this;

  if (Nodes.empty() || !after) {
    Nodes.emplace_back(node);
  } else {
    int index = IndexOf(after.Get());
    if (index < 0) {
      throw ArgumentOutOfRangeError("node '" + after->gameObject().Path() + "' to insert before is not in the nodes of '" +
                                    gameObject().Path() + "'");
    }
    // The new node takes the index of the given one, which moves up: inserting at B in A, B, C
    // gives A, new, B, C.
    Nodes.insert(Nodes.begin() + index, Ref<SplineNode>(node));
  }
  RefreshNodesValues();
  for (std::size_t i = 0; i < Nodes.size(); ++i) {
    if (SplineNode* n = Nodes[i].Get()) n->Update();
  }
  return node;
}

void SplineFormer::RemoveNodeImmediately(const Ref<SplineNode>& node) {
  if (const SplineNode* target = node.Get()) {
    auto it = std::find_if(Nodes.begin(), Nodes.end(), [&](const Ref<SplineNode>& n) { return n.Get() == target; });
    if (it != Nodes.end()) Nodes.erase(it);
  }
  RefreshNodesValues();
  _needRebuildMesh = true;
}

void SplineFormer::Remap(const Ref<SplineNode>& node, const Ref<SplineFormer>& toFormer) {
  if (!node) throw MissingReferenceError("Remap on '" + gameObject().Path() + "' needs a node to move");
  if (!toFormer) throw MissingReferenceError("Remap on '" + gameObject().Path() + "' needs a spline to move the node to");
  RemoveNodeImmediately(node);
  // The list entry and the node's own reference have to change together, since Clean destroys a
  // node whose spline does not list it.
  toFormer->Nodes.push_back(node);
  node->SplineFormer = toFormer;
  _needRebuildMesh = true;
  toFormer->_needRebuildMesh = true;
}

}  // namespace tarmac
