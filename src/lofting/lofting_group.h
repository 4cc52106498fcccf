#pragma once
// LoftingGroup: one road mesh of a spline. It names the segment mesh laid along an interval of
// the spline, how the copies are treated and joined, and the display and collision components
// that receive the result. Stored with its spline; the working copies and the built segments
// exist only at run time and are made again by every repair step.
#include <memory>
#include <vector>

#include "lofting/combined_shape.h"
#include "lofting/managed_mesh.h"
#include "lofting/prepared_piece.h"
#include "lofting/segment_deformer.h"
#include "platform/core/ref.h"
#include "platform/core/reflection.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_filter.h"

namespace tarmac {

class LoftingGroup {
 public:
  Ref<tarmac::MeshCollider> MeshCollider;
  Ref<tarmac::MeshFilter> MeshFilter;
  bool ProcessOriginNormals = true;
  bool ProcessOriginTangents = true;
  bool RecalculateNormals = false;
  std::shared_ptr<Mesh> ResultMesh;
  std::shared_ptr<Mesh> SegmentMesh;
  std::shared_ptr<Mesh> StartPiece;
  std::shared_ptr<Mesh> EndPiece;
  bool SmoothNormals = false;
  bool Weld = true;
  float WeldingDistance = 0.01f;
  // The interval of the spline, as fractions of its length.
  float StartPosition = 0;
  float EndPosition = 1;
  // Copies actually built; computed by the spline's repair step.
  int ActiveSegmentsNumber = 0;
  // Working copies of SegmentMesh, StartPiece and EndPiece, read again by every Fix.
  std::shared_ptr<ManagedMesh> mSegmentMesh;
  std::shared_ptr<ManagedMesh> mStartPiece;
  std::shared_ptr<ManagedMesh> mEndPiece;
  // One bent copy per active segment.
  std::vector<std::shared_ptr<ManagedMesh>> ResultSegments;
  // What ResultMesh was last combined from (run time only).
  CombinedShape mResultShape;
  // The pieces as the deformer last prepared them, with what they were prepared from (run
  // time only): a rebuild that finds its pieces unchanged bends them without reading them.
  PreparedPieces mPreparedPieces;
  // The deformer's working arrays between rebuilds (run time only).
  SegmentDeformer::Kept mDeformerKept;

  // EndPosition - StartPosition, as stored (not clamped).
  float IntervalLength() const { return EndPosition - StartPosition; }
  // A segment mesh, somewhere to put the result and an interval that is not empty. Clamps the
  // interval of a group that has the first two.
  bool IsValid();
  // Clamps both ends to [0, 1] and stores them; true when the interval is not empty.
  bool CheckInterval();
  // Reads the working copies, caps the copies at 65535 vertices of segment, and sizes
  // ResultSegments, keeping the copies it already has.
  void Fix();

  static void Describe(TypeInfo<LoftingGroup>& t);
};

// The integer clamp of the repair step: lo below lo, else hi above hi, so a bound hi < lo
// gives hi for every value from lo up.
int ClampSegments(int value, int lo, int hi);

}  // namespace tarmac
