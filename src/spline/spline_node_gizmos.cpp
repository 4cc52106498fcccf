// The debug shapes of a node: its sphere, and its handles as lines and small spheres.
#include "platform/core/debug_draw.h"
#include "platform/core/game_object.h"
#include "spline/spline_former.h"
#include "spline/spline_node.h"

namespace tarmac {

void SplineNode::OnDrawGizmos(DebugDraw& debug) {
  tarmac::SplineFormer* spline = SplineFormer.Get();
  if (!spline) return;
  // The end node of a looped spline stands on the start node.
  if (spline->Loop && spline->_endNode == this) return;
  const auto& options = spline->Visual();

  int count = static_cast<int>(spline->Nodes.size());
  debug.color = count > 1 ? Color::Lerp(Color::red(), Color::blue(), static_cast<float>(_number) / (count - 1))
                          : Color::red();
  Vector3 here = transform().position();
  debug.DrawSphere(here, options.NodeSize);

  const Transform& frame = spline->transform();
  Vector3 right = frame.TransformPoint(_rightP);
  Vector3 left = frame.TransformPoint(_leftP);
  if (options.ShowTangents) {
    debug.DrawLine(here, right);
    debug.DrawLine(here, left);
  }
  if (options.ShowTangentNodes) {
    debug.color = TangentGuidesMode == SplineTangentGuidesMode::Auto ? Color::yellow() : Color::red();
    debug.DrawSphere(right, 0.5f * options.NodeSize);
    debug.DrawSphere(left, 0.5f * options.NodeSize);
  }
}

}  // namespace tarmac
