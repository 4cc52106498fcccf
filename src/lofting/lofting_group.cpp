/*
 * Brings a lofting group's settings into range and its working meshes into step with them. Fix
 * first wraps the source meshes, then bounds the segment count by the wrapped segment's vertices,
 * then resizes the result list to that count, so the order matters. Validity checks also write:
 * they store the clamped positions back in the group.
 */
#include "lofting/lofting_group.h"

#include "platform/math/mathf.h"

namespace tarmac {

namespace {
// The copies of one segment together stay addressable by 16-bit indices.
constexpr int kMaxCombinedVertices = 65535;
}  // namespace

int ClampSegments(int value, int lo, int hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}

bool LoftingGroup::CheckInterval() {
  StartPosition = Mathf::Clamp01(StartPosition);
  EndPosition = Mathf::Clamp01(EndPosition);
  // Equal ends are refused: 1.2 and 1.5 both clamp to 1 and fail, while -0.2 and 1.5 become 0 and
  // 1 and pass.
  return EndPosition > StartPosition;
}

// The interval is checked last, so the positions are clamped only when a segment mesh and a target
// are set.
bool LoftingGroup::IsValid() { return IsSet(SegmentMesh) && (MeshCollider || MeshFilter) && CheckInterval(); }

void LoftingGroup::Fix() {
  mSegmentMesh = IsSet(SegmentMesh) ? std::make_shared<ManagedMesh>(SegmentMesh) : nullptr;
  mStartPiece = IsSet(StartPiece) ? std::make_shared<ManagedMesh>(StartPiece) : nullptr;
  mEndPiece = IsSet(EndPiece) ? std::make_shared<ManagedMesh>(EndPiece) : nullptr;

  // A segment without vertices sets no bound: its copies are empty however many there are.
  const int vertices = mSegmentMesh ? mSegmentMesh->vertexCount : 0;
  // The division rounds down: a segment of 1000 vertices allows 65 copies, 65000 vertices in all.
  const int bound = vertices > 0 ? kMaxCombinedVertices / vertices : kMaxCombinedVertices;
  ActiveSegmentsNumber = ClampSegments(ActiveSegmentsNumber, 1, bound);

  const std::size_t wanted = static_cast<std::size_t>(ActiveSegmentsNumber);
  if (ResultSegments.size() == wanted) return;
  std::vector<std::shared_ptr<ManagedMesh>> resized;
  resized.reserve(wanted);
  for (std::size_t i = 0; i < wanted; ++i) {
    // Copies already there are carried over as the same objects, and only the added places get new
    // empty meshes.
    resized.push_back(i < ResultSegments.size() ? ResultSegments[i] : std::make_shared<ManagedMesh>());
  }
  // Copies beyond the new count are cleared before they leave the list, as another holder may keep
  // them alive.
  for (std::size_t i = wanted; i < ResultSegments.size(); ++i)
    if (ResultSegments[i]) ResultSegments[i]->Clear();
  ResultSegments = std::move(resized);
}

void LoftingGroup::Describe(TypeInfo<LoftingGroup>& t) {
  t.Field("MeshCollider", &LoftingGroup::MeshCollider)
      .Field("MeshFilter", &LoftingGroup::MeshFilter)
      .Field("ProcessOriginNormals", &LoftingGroup::ProcessOriginNormals)
      .Field("ProcessOriginTangents", &LoftingGroup::ProcessOriginTangents)
      .Field("RecalculateNormals", &LoftingGroup::RecalculateNormals)
      .Field("ResultMesh", &LoftingGroup::ResultMesh)
      .Field("SegmentMesh", &LoftingGroup::SegmentMesh)
      .Field("StartPiece", &LoftingGroup::StartPiece)
      .Field("EndPiece", &LoftingGroup::EndPiece)
      .Field("SmoothNormals", &LoftingGroup::SmoothNormals)
      .Field("Weld", &LoftingGroup::Weld)
      .Field("WeldingDistance", &LoftingGroup::WeldingDistance)
      .Field("StartPosition", &LoftingGroup::StartPosition)
      .Field("EndPosition", &LoftingGroup::EndPosition)
      .Field("ActiveSegmentsNumber", &LoftingGroup::ActiveSegmentsNumber);
}

}  // namespace tarmac
