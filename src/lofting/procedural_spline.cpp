/*
 * Resizes a spline's node list to a set count, then places each node by its index and invalidates
 * the mesh. Start and edits during play both end in UpdateNodes, which works from the current list
 * and so can be run repeatedly. The SplineFormer reference is kept between runs and looked up
 * again only when it is unset.
 */
#include "lofting/procedural_spline.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "spline/spline_former.h"

namespace tarmac {

namespace {
// Single-precision pi, as the wave's phases are computed.
constexpr float kPi = 3.1415927f;
}  // namespace

void ProceduralSpline::Start() { UpdateNodes(); }

void ProceduralSpline::OnEditedAtRunTime() {
  if (engine().IsPlaying()) UpdateNodes();
}

void ProceduralSpline::UpdateNodes() {
  if (!_sf) _sf = gameObject().GetComponent<SplineFormer>();
  if (!_sf) {
    throw MissingReferenceError("ProceduralSpline on '" + gameObject().Path() +
                                "' needs a SplineFormer on the same object");
  }
  SplineFormer& spline = *_sf;
  while (static_cast<long long>(spline.Nodes.size()) > _nodesNumber) {
    // A negative count enters this loop even with an empty list, so the check throws before the
    // index is cast to unsigned.
    CheckIndex(_nodesNumber, static_cast<long long>(spline.Nodes.size()), "node");
    Ref<SplineNode> node = spline.Nodes[static_cast<std::size_t>(_nodesNumber)];
    if (!node) {
      // A destroyed node still listed: removing it by reference would find nothing to remove.
      spline.Nodes.erase(spline.Nodes.begin() + _nodesNumber);
      continue;
    }
    spline.RemoveNodeImmediately(node);
    engine().Destroy(&node->gameObject());
  }
  while (static_cast<long long>(spline.Nodes.size()) < _nodesNumber) spline.AddNodeImmediately();
  for (std::size_t j = 0; j < spline.Nodes.size(); ++j) {
    // With a step of 0.25 and a scale of 5, node 2 gets a = pi / 2, which puts it at x = 5, z =
    // 7.85.
    const float a = (static_cast<float>(j) * kPi) * _step;
    spline.Nodes[j]->transform().SetPosition({_scale * std::sin(a), _scale * 0.0f, a * _scale});
  }
  spline.InvalidateMesh();
}

void ProceduralSpline::Describe(TypeInfo<ProceduralSpline>& t) {
  t.Field("_nodesNumber", &ProceduralSpline::_nodesNumber)
      .AtMost(SplineFormer::kMaxNodes)
      .Field("_step", &ProceduralSpline::_step)
      .Field("_scale", &ProceduralSpline::_scale)
      .RuntimeField("_sf", &ProceduralSpline::_sf)
      .Handler("UpdateNodes", &ProceduralSpline::UpdateNodes);
}

TARMAC_REGISTER(ProceduralSpline)

}  // namespace tarmac
