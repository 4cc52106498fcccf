/*
 * Tells whether a combined mesh can keep its triangles and texture coordinates by comparing a
 * fresh reading of the segments with a stored one. Read groups the segments into pieces in scratch
 * members; Remember copies these into the stored state and Holds compares the two, so each call
 * overwrites the scratch of the last.
 */
#include "lofting/combined_shape.h"

namespace tarmac {

bool CombinedShape::Read(const std::vector<std::shared_ptr<ManagedMesh>>& segments) {
  readPieces_.clear();
  readPieceOf_.resize(segments.size());
  readVertexCounts_.resize(segments.size());
  for (std::size_t j = 0; j < segments.size(); ++j) {
    const ManagedMesh& s = *segments[j];
    int piece = -1;
    // Pieces are matched by shared arrays, not by contents, which keeps this cheap; Holds compares
    // the contents afterwards.
    for (std::size_t p = 0; p < readPieces_.size() && piece < 0; ++p)
      if (readPieces_[p]->triangles == s.triangles && readPieces_[p]->uv == s.uv) piece = static_cast<int>(p);
    if (piece < 0) {
      if (readPieces_.size() == kMaxPieces) return false;
      piece = static_cast<int>(readPieces_.size());
      readPieces_.push_back(&s);
    }
    readPieceOf_[j] = piece;
    readVertexCounts_[j] = s.vertices->size();
  }
  return true;
}

bool CombinedShape::Holds(const std::shared_ptr<Mesh>& mesh,
                          const std::vector<std::shared_ptr<ManagedMesh>>& segments) {
  if (!known_ || !mesh || mesh_.lock() != mesh || mesh->version() != version_) return false;
  if (!Read(segments) || readPieceOf_ != pieceOf_ || readVertexCounts_ != vertexCounts_) return false;
  if (readPieces_.size() != pieces_.size()) return false;
  // An array edited in place keeps its address, so only comparing contents reveals the change.
  for (std::size_t p = 0; p < pieces_.size(); ++p)
    if (*readPieces_[p]->triangles != pieces_[p].triangles || *readPieces_[p]->uv != pieces_[p].uv) return false;
  return true;
}

void CombinedShape::Remember(const std::shared_ptr<Mesh>& mesh,
                             const std::vector<std::shared_ptr<ManagedMesh>>& segments) {
  // With too many pieces known_ turns false, and Holds then refuses until a later Remember
  // succeeds.
  known_ = Read(segments);
  if (!known_) return;
  mesh_ = mesh;
  version_ = mesh->version();
  pieces_.resize(readPieces_.size());
  for (std::size_t p = 0; p < pieces_.size(); ++p) {
    pieces_[p].triangles = *readPieces_[p]->triangles;
    pieces_[p].uv = *readPieces_[p]->uv;
  }
  pieceOf_ = readPieceOf_;
  vertexCounts_ = readVertexCounts_;
}

}  // namespace tarmac
