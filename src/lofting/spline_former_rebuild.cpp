// The lofting side's rebuild: every valid group's copies bent along the curve, their seams
// joined, the result written into the group's mesh and handed to its components.
#include <optional>
#include <string>

#include "lofting/seam_weld.h"
#include "lofting/segment_deformer.h"
#include "platform/core/game_object.h"
#include "spline/spline_former.h"

namespace tarmac {

namespace {

// Never saved: not in the editor (4), not in builds (16), kept loaded while unreferenced (32).
constexpr int kGeneratedMeshHideFlags = 52;

WeldOptions OptionsOf(const SplineFormer::LoftingGroup& group) {
  return {group.Weld, group.SmoothNormals, group.WeldingDistance};
}

}  // namespace

void SplineFormer::RebuildAllGroups() {
  for (std::size_t i = 0; i < LoftingGroups.size(); ++i) {
    // Held here: a group dropped from the list while it is rebuilt stays alive until it is done.
    std::shared_ptr<LoftingGroup> group = LoftingGroups[i];
    if (group && group->IsValid()) RebuildMesh(*group);
  }
}

void SplineFormer::RebuildMesh(LoftingGroup& group) {
  if (!group.IsValid()) throw InvalidArgumentError("SegmentMesh and MeshFilter can't be null");
  LoftDirection = Vector3::Normalize(LoftDirection);
  const std::shared_ptr<Mesh> resultMesh = group.ResultMesh;
  const float intervalLength = group.IntervalLength();
  const int count = group.ActiveSegmentsNumber;
  // The deformer lives through the welds: its layouts of the copies let the welder compare
  // only the rings at each seam.
  std::optional<SegmentDeformer> deformer;
  if (count >= 1) {
    deformer.emplace(*this, group, intervalLength / static_cast<float>(count));
    for (int j = 0; j < count; ++j) deformer->BuildCopy(j, _flipNext);
  }
  auto layoutOf = [&](std::size_t j) {
    // A copy whose normals are made from its faces keeps its vertices: the layout still holds.
    return deformer ? deformer->LayoutOf(static_cast<int>(j)) : nullptr;
  };

  std::vector<std::shared_ptr<ManagedMesh>>& copies = group.ResultSegments;
  const bool join = group.SmoothNormals || group.Weld;
  SeamWelder welder;
  for (std::size_t j = 0; j < copies.size(); ++j) {
    if (!copies[j])
      throw MissingReferenceError("copy " + std::to_string(j) + " of a lofting group of '" + gameObject().Path() +
                                  "' is not set");
    if (group.RecalculateNormals) copies[j]->RecalculateNormals();
    if (j > 0 && join) welder.Weld(OptionsOf(group), *copies[j - 1], layoutOf(j - 1), *copies[j], layoutOf(j));
    if (j == 0 && Loop && join) {
      if (!copies.back())
        throw MissingReferenceError("the last copy of a lofting group of '" + gameObject().Path() + "' is not set");
      welder.Weld(OptionsOf(group), *copies.back(), layoutOf(copies.size() - 1), *copies[0], layoutOf(0));
    }
  }

  CombineSegments(resultMesh, copies, &group.mResultShape);
  resultMesh->hideFlags = kGeneratedMeshHideFlags;
  group.ResultMesh = resultMesh;
  if (tarmac::MeshFilter* filter = group.MeshFilter.Get()) {
    filter->mesh = nullptr;
    filter->mesh = resultMesh;
  }
  if (tarmac::MeshCollider* collider = group.MeshCollider.Get()) {
    collider->sharedMesh = nullptr;
    collider->sharedMesh = resultMesh;
  }
}

void SplineFormer::WeldAndSmooth(const LoftingGroup& group, ManagedMesh& meshA, ManagedMesh& meshB) {
  SeamWelder welder;
  welder.Weld(OptionsOf(group), meshA, meshB);
}

void SplineFormer::CombineSegments(const std::shared_ptr<Mesh>& mesh,
                                   const std::vector<std::shared_ptr<ManagedMesh>>& resultSegments,
                                   CombinedShape* shape) {
  ManagedMesh::CheckCombinable(resultSegments);
  if (!IsSet(mesh)) throw MissingReferenceError("CombineSegments needs a mesh to fill, which is not set");
  const bool shapeKept = shape && shape->Holds(mesh, resultSegments);
  // The mesh's own arrays are refilled: a road rebuilt to the same size writes into the
  // storage of the last rebuild instead of new memory, and nothing is copied twice.
  Mesh::Arrays arrays = mesh->TakeArrays();
  Mesh::BoundsScan bounds;
  ManagedMesh::CombineInto(resultSegments, arrays, shapeKept, &bounds);
  mesh->RefillArrays(std::move(arrays), shapeKept, bounds);
  if (shape) shape->Remember(mesh, resultSegments);
}

}  // namespace tarmac
