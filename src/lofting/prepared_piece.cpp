/*
 * Decides whether earlier prepared pieces can serve again and keeps a few of them in order of use.
 * Find moves a hit to the back and Keep adds there, so the front is the one to drop.
 */
#include "lofting/prepared_piece.h"

#include <algorithm>
#include <cstring>

namespace tarmac {

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
bool SameBits(const std::vector<T>& a, const T* b, std::size_t n) {
  // The test for zero keeps memcmp from being handed the null pointers an empty vector may give.
  return a.size() == n && (n == 0 || std::memcmp(a.data(), b, n * sizeof(T)) == 0);
}

}  // namespace

bool PreparedPiece::PreparedFrom(const ManagedMesh& piece, Vector3 direction, Vector3 scale) const {
  if (!piece.vertices || !SameBits(loftDirection, direction) || !SameBits(segmentScale, scale)) return false;
  if (!SameBits(bounds.center, piece.bounds.center) || !SameBits(bounds.extents, piece.bounds.extents)) return false;
  const std::vector<Vector3>& v = *piece.vertices;
  if (!SameBits(vertices, v.data(), v.size())) return false;
  // A piece with too few normals counts as having none, so it matches only a preparation that
  // stored none.
  const bool spreadsNormals = piece.normals && piece.normals->size() >= v.size();
  return spreadsNormals ? SameBits(normals, piece.normals->data(), v.size()) : normals.empty();
}

std::shared_ptr<const PreparedPiece> PreparedPieces::Find(const ManagedMesh& piece, Vector3 direction,
                                                          Vector3 scale) {
  // Searches from the most recently used piece backwards.
  for (std::size_t i = pieces_.size(); i-- > 0;) {
    if (!pieces_[i]->PreparedFrom(piece, direction, scale)) continue;
    std::shared_ptr<const PreparedPiece> found = pieces_[i];
    // Moves the hit to the back and keeps the others in order: a hit on A in A, B, C leaves B, C,
    // A.
    std::rotate(pieces_.begin() + static_cast<std::ptrdiff_t>(i), pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                pieces_.end());
    return found;
  }
  return nullptr;
}

void PreparedPieces::Keep(std::shared_ptr<const PreparedPiece> prepared) {
  if (pieces_.size() == kKept) pieces_.erase(pieces_.begin());
  pieces_.push_back(std::move(prepared));
}

}  // namespace tarmac
