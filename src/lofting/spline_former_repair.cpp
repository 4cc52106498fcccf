// The lofting side's repair step and the group helpers of SplineFormer: Fix, Clear,
// FirstGroup and the shared DummyBox.
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/engine.h"
#include "spline/spline_former.h"

namespace tarmac {

// Empty until DummyBox first fills it; all splines then share the one mesh, so a change made
// through one shows in the others.
std::shared_ptr<Mesh> SplineFormer::_dummyBox;

namespace {

// The product of a float interval and a count, truncated toward zero into an int.
int TruncatedSegments(float intervalLength, int segmentsNumber) {
  // The fraction is cut off, not rounded: an interval of 12.5 with 3 segments gives 37.5 and so
  // 37.
  float product = intervalLength * static_cast<float>(segmentsNumber);
  // Casting NaN to int is undefined in C++, and NaN would slip past both range checks below, so it
  // is answered first.
  if (std::isnan(product)) return 0;
  // Beyond the int range the bound is as good as unlimited (or nothing, below it).
  if (product >= 2147483520.0f) return std::numeric_limits<int>::max();
  // Floats just inside the int limits lie 128 apart, so this is the last one before -2147483648;
  // beyond the limits the cast would be undefined.
  if (product <= -2147483520.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(product);
}

}  // namespace

// Gives each valid group the mesh and the copy count that RebuildMesh reads, after the settings
// and the node list have been put in order.
void SplineFormer::Fix() {
  RefreshNodesValues();
  // The test is on the squared length: (0, 0, 0.3) gives 0.09 and is replaced, while a longer
  // direction stays unnormalised until RebuildMesh.
  if (LoftDirection.sqrMagnitude() < 0.1f) LoftDirection = Vector3::forward();
  // Zero and negative scales rise to 0.001, and so does NaN, because fmax returns its other
  // argument.
  SegmentScale = {std::fmax(SegmentScale.x, 0.001f), std::fmax(SegmentScale.y, 0.001f),
                  std::fmax(SegmentScale.z, 0.001f)};

  RemoveForeignNodes();
  // The size is read afresh at each step, so nodes added by one step count for the next and a
  // single call can add several.
  if (Nodes.empty()) {
    AddNodeImmediately();
    _needRebuildMesh = true;
  }
  if (Nodes.size() <= 1) AddRepairNode(Vector3::forward() * 5.0f);
  if (Loop) {
    if (Nodes.size() <= 2) AddRepairNode(Vector3::left() * 5.0f);
    if (Nodes.size() <= 3) AddRepairNode(Vector3::right() * 5.0f);
    // The loop is closed by position: the end node remains a separate node laid onto the start
    // node.
    _endNode->transform().SetPosition(_startNode->transform().position());
  }

  for (auto& entry : LoftingGroups) {
    if (!entry || !entry->IsValid()) continue;
    LoftingGroup& group = *entry;
    // A mesh already set is kept. Otherwise the collider's mesh is preferred to the filter's, and
    // a new one is made when neither has any.
    if (!IsSet(group.ResultMesh)) {
      std::shared_ptr<Mesh> chosen;
      if (group.MeshCollider && IsSet(group.MeshCollider->sharedMesh)) {
        chosen = group.MeshCollider->sharedMesh;
      } else if (group.MeshFilter && IsSet(group.MeshFilter->mesh)) {
        chosen = group.MeshFilter->mesh;
      } else {
        chosen = std::make_shared<Mesh>();
        // A generated name, so messages about the mesh say whose road it is.
        chosen->name = gameObject().name + " road";
        chosen->path = chosen->name;
      }
      chosen->MarkDynamic();
      group.ResultMesh = std::move(chosen);
    }
    // A short interval can bring the product to 0, below the lower bound of 1; RebuildMesh bends
    // no copies for a count under 1.
    group.ActiveSegmentsNumber =
        ClampSegments(SegmentsNumber, 1, TruncatedSegments(group.IntervalLength(), SegmentsNumber));
    group.Fix();
  }
}

void SplineFormer::RemoveForeignNodes() {
  std::size_t before = Nodes.size();
  std::erase_if(Nodes, [this](const Ref<SplineNode>& node) { return !node || node->SplineFormer.Get() != this; });
  const std::size_t removed = before - Nodes.size();
  if (removed == 0) return;
  engine().log.Info("Removed: " + std::to_string(removed) + " nodes");
  _needRebuildMesh = true;
  // The start and end node are read again: a looped spline must not move a node it dropped.
  _startNode = nullptr;
  _endNode = nullptr;
  RefreshNodesValues();
}

// The offset counts from wherever AddNodeImmediately put the node, and RefreshNode follows the
// move so that it sees the final position.
void SplineFormer::AddRepairNode(Vector3 offset) {
  SplineNode* node = AddNodeImmediately();
  Transform& t = node->transform();
  t.SetPosition(t.position() + offset);
  node->RefreshNode();
  _needRebuildMesh = true;
}

// Empties the meshes held by the components and lets go of every reference, so the next Fix finds
// none to reuse and makes a new one.
void SplineFormer::Clear() {
  for (auto& entry : LoftingGroups) {
    if (!entry) continue;
    LoftingGroup& group = *entry;
    group.ResultMesh = nullptr;
    if (tarmac::MeshFilter* filter = group.MeshFilter.Get()) {
      if (IsSet(filter->mesh)) filter->mesh->Clear();
      filter->mesh = nullptr;
    }
    if (tarmac::MeshCollider* collider = group.MeshCollider.Get()) {
      if (IsSet(collider->sharedMesh)) collider->sharedMesh->Clear();
      collider->sharedMesh = nullptr;
    }
  }
  _needRebuildMesh = true;
}

// The list owns the returned group; the reference holds only while something keeps that group.
SplineFormer::LoftingGroup& SplineFormer::FirstGroup() {
  if (LoftingGroups.empty()) LoftingGroups.push_back(std::make_shared<LoftingGroup>());
  if (!LoftingGroups.front()) LoftingGroups.front() = std::make_shared<LoftingGroup>();
  return *LoftingGroups.front();
}

// Builds a cube of side 1 around the origin. Each face has four vertices of its own, 24 in all, so
// that normals are not shared across edges.
std::shared_ptr<Mesh> SplineFormer::DummyBox() {
  if (IsSet(_dummyBox)) return _dummyBox;
  _dummyBox = std::make_shared<Mesh>();
  Mesh& box = *_dummyBox;
  box.name = "DummyBox";
  box.path = "DummyBox";
  box.Clear();
  struct Face {
    Vector3 normal;
    Vector3 corners[4];
  };
  const float h = 0.5f;
  const Face faces[6] = {
      {{0, -1, 0}, {{-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}}},  // bottom
      {{-1, 0, 0}, {{-h, h, -h}, {-h, h, h}, {-h, -h, h}, {-h, -h, -h}}},  // left
      {{0, 0, 1}, {{-h, h, h}, {h, h, h}, {h, -h, h}, {-h, -h, h}}},       // front
      {{0, 0, -1}, {{h, h, -h}, {-h, h, -h}, {-h, -h, -h}, {h, -h, -h}}},  // back
      {{1, 0, 0}, {{h, h, h}, {h, h, -h}, {h, -h, -h}, {h, -h, h}}},       // right
      {{0, 1, 0}, {{-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}}},       // top
  };
  const Vector2 faceUv[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  for (int f = 0; f < 6; ++f) {
    for (int c = 0; c < 4; ++c) {
      vertices.push_back(faces[f].corners[c]);
      normals.push_back(faces[f].normal);
      uv.push_back(faceUv[c]);
    }
    const int b = 4 * f;
    // Both triangles share the diagonal from b + 1 to b + 3: face 1 has b = 4 and gives 7, 5, 4
    // and 7, 6, 5.
    triangles.insert(triangles.end(), {b + 3, b + 1, b, b + 3, b + 2, b + 1});
  }
  box.SetVertices(std::move(vertices));
  box.SetNormals(std::move(normals));
  box.SetUV(std::move(uv));
  box.SetTriangles(std::move(triangles));
  box.RecalculateBounds();
  return _dummyBox;
}

}  // namespace tarmac
