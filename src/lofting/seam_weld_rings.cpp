// The ring weld: the earlier copy's end ring against the later copy's start ring, in blocks of
// four later-ring vertices through every row, with the pairwise weld's order of matches kept.
#include "lofting/seam_weld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

#include "lofting/seam_weld_detail.h"

namespace tarmac {

using namespace seam_weld_detail;

void SeamWelder::WeldRings(const WeldOptions& options, ManagedMesh& a, const CopyLayout& layoutA, ManagedMesh& b,
                           CopyLayout& layoutB) {
  if (!options.weld && !options.smoothNormals) return;  // the pairwise loop would only compare
  const float r2 = options.weldingDistance * options.weldingDistance;
  const Vector3* va = a.vertices->data();
  Vector3* vb = b.vertices->data();
  const std::vector<int>& ringA = *layoutA.endRing;
  const std::vector<int>& ringB = *layoutB.startRing;
  const std::size_t n = ringA.size(), m = ringB.size();
  if (m == 0 || n == 0) return;
  const int* ra = ringA.data();
  const int* rb = ringB.data();
  // Normals blended in place when every ring vertex has its normal (the rings' indices
  // increase) and the two copies' normals are separate arrays; otherwise through the checks
  // that fail where the pairwise loop would, pair by pair.
  const bool inPlace = a.normals && b.normals && a.normals != b.normals &&
                       a.normals->size() > static_cast<std::size_t>(ringA.back()) &&
                       b.normals->size() > static_cast<std::size_t>(ringB.back());
  float sweptMove = 0;
  const bool runs = n == m && static_cast<std::size_t>(ra[n - 1] - ra[0]) == n - 1 &&
                    static_cast<std::size_t>(rb[m - 1] - rb[0]) == m - 1;
  if (runs && (inPlace || !options.smoothNormals) &&
      WeldDiagonal(va + ra[0], vb + rb[0], n, r2, options.weld, options.smoothNormals ? a.normals->data() + ra[0] : nullptr,
                   options.smoothNormals ? b.normals->data() + rb[0] : nullptr, sweptMove)) {
    if (sweptMove > 0) layoutB.moved += std::sqrt(sweptMove) * 1.0001f;
    return;
  }
  if ((inPlace || !options.smoothNormals) && SweepRings(va, ra, n, vb, rb, m, r2, options.weld, sweptMove)) {
    const std::size_t pairs = pairFrom_.size();
    if (options.weld) {
      for (std::size_t j = 0; j < pairs; ++j) vb[pairTo_[j]] = va[pairFrom_[j]];
      if (sweptMove > 0) layoutB.moved += std::sqrt(sweptMove) * 1.0001f;
    }
    if (options.smoothNormals) BlendApart(pairFrom_.data(), pairTo_.data(), pairs, a.normals->data(), b.normals->data());
    return;
  }
  // b's ring in blocks of four, coordinate by coordinate; the padding stands at infinity and
  // matches nothing. a's ring point by point, each coordinate in all four lanes. Each block
  // and each group of four rows has a box (x, y, z in the first three lanes) round its finite
  // points: nothing else can match.
  const std::size_t blocks = (m + 3) / 4, groups = (n + 3) / 4;
  const std::size_t words = (m + 63) / 64;
  ring_.resize(blocks);
  ringBoxes_.resize(blocks);
  rowPoints_.resize(n);
  rowBoxes_.resize(groups);
  RingBlock* ring = ring_.data();
  LaneBox* ringBoxes = ringBoxes_.data();
  RingBlock* rows = rowPoints_.data();
  LaneBox* rowBoxes = rowBoxes_.data();
  for (std::size_t c = 0; c < blocks; ++c) {
    Vector3 p[4];
    LaneBox box;
    for (std::size_t j = 0; j < 4; ++j) {
      const std::size_t q = 4 * c + j;
      p[j] = q < m ? vb[static_cast<std::size_t>(rb[q])] : Vector3{INFINITY, INFINITY, INFINITY};
      if (q < m) box.Add(p[j]);
    }
    ring[c].x = Lanes{p[0].x, p[1].x, p[2].x, p[3].x};
    ring[c].y = Lanes{p[0].y, p[1].y, p[2].y, p[3].y};
    ring[c].z = Lanes{p[0].z, p[1].z, p[2].z, p[3].z};
    ringBoxes[c] = box;
  }
  for (std::size_t g = 0; g < groups; ++g) {
    LaneBox box;
    for (std::size_t r = 4 * g; r < std::min(n, 4 * g + 4); ++r) {
      const Vector3 p = va[static_cast<std::size_t>(ra[r])];
      rows[r] = {Lanes{p.x, p.x, p.x, p.x}, Lanes{p.y, p.y, p.y, p.y}, Lanes{p.z, p.z, p.z, p.z}};
      box.Add(p);
    }
    rowBoxes[g] = box;
  }
  // Where a vertex of b stands when a row reaches it depends only on the rows before that met
  // it: a's vertices never move (they are another array). So each block of b's ring runs
  // through all the rows in turn, its four vertices held in registers, moved as they are met,
  // each distance the same sums in the same order as the pairwise loop's. The hits of each
  // row, a bit per ring vertex, give the pairwise loop's order back afterwards.
  // A group of rows whose box lies further than `apart` from the block's, along some axis,
  // meets none of its vertices: every coordinate difference there rounds to more than `apart`,
  // whose square rounds to at least the squared welding distance, and so does the sum.
  rowHits_.assign(n * words, 0);
  std::uint64_t* rowHits = rowHits_.data();
  const Lanes limit = {r2, r2, r2, r2};
  const float apart = std::sqrt(r2) * 1.001f;
  const Lanes apartLanes = {apart, apart, apart, apart};
  const bool weld = options.weld;
  // Which ring vertices were met, and whether a vertex of either ring was met twice.
  movedBits_.assign(words, 0);
  std::uint64_t* met = movedBits_.data();
  bool metTwice = false;
  Lanes movedSquared = {0, 0, 0, 0};
  for (std::size_t c = 0; c < blocks; ++c) {
    Lanes x = ring[c].x, y = ring[c].y, z = ring[c].z;
    LaneBox box = ringBoxes[c];
    unsigned metInBlock = 0;
    std::uint64_t* hitsOfRows = rowHits + c / 16;
    const unsigned shift = 4 * static_cast<unsigned>(c % 16);
    for (std::size_t g = 0; g < groups; ++g) {
      const LaneBox& near = rowBoxes[g];
      if (LaneBits(((near.lo - box.hi) > apartLanes) | ((box.lo - near.hi) > apartLanes)) != 0) continue;
      for (std::size_t r = 4 * g, end = std::min(n, 4 * g + 4); r < end; ++r) {
        const Lanes dx = rows[r].x - x, dy = rows[r].y - y, dz = rows[r].z - z;
        const Masks hit = dz * dz + (dy * dy + dx * dx) < limit;
        const unsigned bits = LaneBits(hit);
        if (bits == 0) continue;
        // Met twice: a vertex of b by this row and an earlier one, or a vertex of a (this row)
        // meeting two of b, in this block or in one before it in the same word.
        metTwice |= (metInBlock & bits) != 0 || (bits & (bits - 1)) != 0 || hitsOfRows[r * words] != 0;
        hitsOfRows[r * words] |= static_cast<std::uint64_t>(bits) << shift;
        metInBlock |= bits;
        if (!weld) continue;
        x = hit ? rows[r].x : x, y = hit ? rows[r].y : y, z = hit ? rows[r].z : z;
        box.Add(Vector3{rows[r].x[0], rows[r].y[0], rows[r].z[0]});
      }
    }
    met[c / 16] |= static_cast<std::uint64_t>(metInBlock) << shift;
    if (weld && metInBlock != 0) {
      // How far the met vertices went: SquaredDistance(now, before), lane by lane.
      const Lanes dx = x - ring[c].x, dy = y - ring[c].y, dz = z - ring[c].z;
      const Lanes d = dz * dz + (dy * dy + dx * dx);
      const Masks metLanes = (Masks{1, 2, 4, 8} & static_cast<int>(metInBlock)) != 0;
      movedSquared = (metLanes & (movedSquared < d)) ? d : movedSquared;
    }
    ring[c] = {x, y, z};
  }
  // The ring vertices that moved, where they stand after the rows up to `lastRow` (all of them,
  // or those before an error, whose own move happened), written to b; b's layout learns how
  // far they went.
  auto writeMoves = [&](std::size_t lastRow, std::size_t lastBit) {
    if (!weld) return;
    const bool all = lastRow + 1 == n && lastBit + 1 == m;
    float moved2 = 0;
    if (all) {
      // Every move was made: the rows measured them.
      for (int j = 0; j < 4; ++j) moved2 = std::max(moved2, movedSquared[j]);
    }
    for (std::size_t w = 0; w < words; ++w) {
      std::uint64_t movedBits = all ? met[w] : 0;
      for (std::size_t r = 0; r <= lastRow && !all; ++r) {
        std::uint64_t hits = rowHits[r * words + w];
        if (r == lastRow) hits = w < lastBit / 64 ? hits : w > lastBit / 64 ? 0 : hits & (~0ull >> (63 - lastBit % 64));
        movedBits |= hits;
      }
      for (; movedBits != 0; movedBits &= movedBits - 1) {
        const std::size_t q = 64 * w + static_cast<std::size_t>(std::countr_zero(movedBits));
        Vector3 now;
        if (all) {
          const RingBlock& block = ring[q / 4];
          now = {block.x[q % 4], block.y[q % 4], block.z[q % 4]};
        } else {
          // Before an error: the last row up to there that met it.
          std::size_t r = lastRow;
          while (!(rowHits[r * words + w] >> (q % 64) & 1) || (r == lastRow && q > lastBit)) --r;
          now = va[static_cast<std::size_t>(ra[r])];
        }
        Vector3& vertex = vb[static_cast<std::size_t>(rb[q])];
        if (!all) moved2 = std::max(moved2, SquaredDistance(now, vertex));
        vertex = now;
      }
    }
    if (moved2 > 0) layoutB.moved += std::sqrt(moved2) * 1.0001f;
  };
  if (!options.smoothNormals) {
    writeMoves(n - 1, m - 1);
    return;
  }

  if (inPlace) {
    // Whether some vertex is in two pairs: met twice above, or a row meeting vertices of b in
    // two words.
    bool shared = metTwice;
    for (std::size_t r = 0; r < n && !shared && words > 1; ++r) {
      bool metBefore = false;
      for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t hits = rowHits[r * words + w];
        shared |= (hits & (hits - 1)) != 0 || (hits != 0 && metBefore);
        metBefore |= hits != 0;
      }
    }
    writeMoves(n - 1, m - 1);
    BlendRows(ra, rb, n, words, a.normals->data(), b.normals->data(), shared);
    return;
  }
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t hits = rowHits[r * words + w]; hits != 0; hits &= hits - 1) {
        const std::size_t q = 64 * w + static_cast<std::size_t>(std::countr_zero(hits));
        try {
          Vector3& nA = NormalOf(a, ra[r], "earlier");
          Vector3& nB = NormalOf(b, rb[q], "later");
          if (Vector3::Dot(nA, nB) > 0) nA = nB = HalfwayNormal(nA, nB);
        } catch (...) {
          writeMoves(r, q);
          throw;
        }
      }
    }
  }
  writeMoves(n - 1, m - 1);
}

void SeamWelder::BlendRows(const int* ra, const int* rb, std::size_t n, std::size_t words, Vector3* na, Vector3* nb,
                           bool shared) {
  const std::uint64_t* rowHits = rowHits_.data();
  if (shared) {
    // A vertex blended twice takes the second blend from the first's result: one at a time.
    for (std::size_t r = 0; r < n; ++r) {
      Vector3& nA = na[static_cast<std::size_t>(ra[r])];
      for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t hits = rowHits[r * words + w]; hits != 0; hits &= hits - 1) {
          Vector3& nB = nb[static_cast<std::size_t>(rb[64 * w + static_cast<std::size_t>(std::countr_zero(hits))])];
          if (Vector3::Dot(nA, nB) > 0) nA = nB = HalfwayNormal(nA, nB);
        }
      }
    }
    return;
  }
  // Every pair its own two normals: the order does not matter.
  pairFrom_.clear();
  pairTo_.clear();
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t hits = rowHits[r * words + w]; hits != 0; hits &= hits - 1) {
        pairFrom_.push_back(ra[r]);
        pairTo_.push_back(rb[64 * w + static_cast<std::size_t>(std::countr_zero(hits))]);
      }
    }
  }
  BlendApart(pairFrom_.data(), pairTo_.data(), pairFrom_.size(), na, nb);
}

}  // namespace tarmac
