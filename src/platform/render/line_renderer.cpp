/*
 * Holds the reflection list and the two checked edits of the point list; both reject bad arguments
 * before changing anything.
 */
#include "platform/render/line_renderer.h"

namespace tarmac {

void LineRenderer::Describe(TypeInfo<LineRenderer>& t) {
  t.Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("positions", &LineRenderer::positions)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("material", &LineRenderer::material);
}
TARMAC_REGISTER(LineRenderer)

void LineRenderer::SetPosition(int index, Vector3 p) {
  // Checked while still signed, since the cast would turn a negative index into a huge one.
  CheckIndex(index, positionCount(), "line position");
  positions[static_cast<std::size_t>(index)] = p;
}

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) throw InvalidArgumentError("a line cannot have " + std::to_string(count) + " positions");
  // Copied before the resize; growing two points to four repeats the second twice.
  Vector3 last = positions.empty() ? Vector3{} : positions.back();
  positions.resize(static_cast<std::size_t>(count), last);
}

}  // namespace tarmac
