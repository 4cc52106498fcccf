/*
 * Supplies the quantized search tree of a triangle mesh, from disk where possible. ColliderTree
 * hashes the vertices and indices, and that hash both names the file and is stored in its header.
 * ReadAll fetches the bytes and Decode checks them before the tree is returned; on a miss or a
 * refusal the tree is built from the mesh, then Encode and WriteAll store it for a later run.
 * Failures to write are dropped silently, because the tree in memory is already complete.
 */
#include "platform/physics/collider_tree_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace tarmac {

namespace {

// Raised whenever the layout of the file changes; older files are then refused and rewritten.
constexpr std::uint32_t kFormat = 1;
// The closing \r\n makes a copy whose line endings were converted fail the comparison in Decode.
constexpr char kMagic[8] = {'t', 'm', 't', 'r', 'e', 'e', '\r', '\n'};

// Copied to and from the file as raw memory, so the order, width and native byte order of the
// fields are the format. payloadHash covers only the bytes after the header; Decode checks the
// header's own fields one by one.
struct Header {
  char magic[8];
  std::uint32_t format;
  std::uint32_t bullet;
  std::uint32_t scalarBytes;
  std::int32_t vertexCount;
  std::int32_t triangleCount;
  std::int32_t nodeCount;
  std::uint64_t dataHash;
  float treeMin[3], treeMax[3], quantization[3];
  std::int32_t traversalMode;
  std::int32_t subtreeCount;
  std::uint64_t payloadHash;
};

// A subtree header as written: its bounds, root and size (Bullet's struct pads to 32 bytes).
struct SubtreeRecord {
  // Six 2-byte values and two 4-byte ones make 20 bytes with no padding, so each byte that is
  // hashed has been set.
  std::uint16_t min[3], max[3];
  std::int32_t root, size;
};
static_assert(sizeof(btQuantizedBvhNode) == 16, "a quantized node is written as Bullet lays it out");

// A multiplication carries a changed bit only upwards; the rotation by 31 brings the high bits
// down again so that the second multiplication spreads them too.
std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
  h ^= word * 0x9E3779B97F4A7C15ull;
  h = (h << 31) | (h >> 33);
  return h * 0xBF58476D1CE4E5B9ull;
}

// Takes eight bytes at a time, then the rest padded with zeros: 20 bytes give two words and a
// 4-byte tail. The size goes in last, so data that differs only by trailing zero bytes still
// hashes apart. memcpy is used because the data need not be aligned for a 64-bit read.
std::uint64_t HashBytes(std::uint64_t h, const char* data, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, data + i, 8);
    h = Mix(h, w);
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, data + i, size - i);
  return Mix(Mix(h, tail), size);
}

// Sixteen hex digits, ".tree" and the terminator take 22 of the 32 characters.
std::string FileOf(const std::string& folder, std::uint64_t hash) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.tree", static_cast<unsigned long long>(hash));
  return (std::filesystem::path(folder) / name).string();
}

// Opening at the end makes tellg give the size. An empty file reads successfully and is left to
// Decode, which refuses it as too short.
bool ReadAll(const std::string& path, std::vector<char>& out) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  out.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(out.data(), size));
}

// Trees of levels and meshes since changed are never asked for again: past this many files the
// oldest go, so the folder stays a few megabytes.
constexpr std::size_t kKeptTrees = 64;

// Age counts from when a tree was written, since loading one does not touch its time. Files whose
// time cannot be read are neither counted nor removed.
void DropOldestTrees(const std::string& folder) {
  std::error_code ec;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> trees;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() != ".tree") continue;
    std::error_code timeError;
    const auto time = it->last_write_time(timeError);
    if (!timeError) trees.emplace_back(time, it->path());
  }
  if (trees.size() <= kKeptTrees) return;
  std::sort(trees.begin(), trees.end());
  // With 66 trees this removes indices 0 and 1, the two oldest. A failed removal is ignored and
  // the file is considered again after the next write.
  for (std::size_t i = 0; i + kKeptTrees < trees.size(); ++i) std::filesystem::remove(trees[i].second, ec);
}

// Written beside the final name and renamed over it, so a reader never sees half a file.
void WriteAll(const std::string& folder, const std::string& path, const std::vector<char>& bytes) {
  std::error_code ec;
  // The error is not looked at here: if the folder could not be made, opening the file below fails
  // and nothing is kept.
  std::filesystem::create_directories(folder, ec);
  // Named for this process, so two runs writing the same tree do not write into one file.
  const std::string temporary = path + ".part" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings a late write error, such as a full disk, to light before the rename can put
    // a short file under the final name.
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(temporary, ec);
      return;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return;
  }
  DropOldestTrees(folder);
}

}  // namespace

// The hash of the vertices seeds that of the indices, so a change in either gives another file. It
// works on exact bytes: 0.0 and -0.0 compare equal but hash differently.
std::uint64_t TriangleDataHash(const std::vector<btScalar>& vertices, const std::vector<int>& indices) {
  std::uint64_t h = HashBytes(0x243F6A8885A308D3ull, reinterpret_cast<const char*>(vertices.data()),
                              vertices.size() * sizeof(btScalar));
  return HashBytes(h, reinterpret_cast<const char*>(indices.data()), indices.size() * sizeof(int));
}

// Lays out the header, then the nodes, then the subtree records. The header is copied in last
// because it carries the hash of what follows it.
std::vector<char> StoredTree::Encode(std::uint64_t dataHash, int vertexCount, int triangleCount) const {
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.format = kFormat;
  h.bullet = BT_BULLET_VERSION;
  h.scalarBytes = sizeof(btScalar);
  h.vertexCount = vertexCount;
  h.triangleCount = triangleCount;
  h.nodeCount = m_curNodeIndex;  // the node array is allocated for one more than the tree uses
  h.dataHash = dataHash;
  for (int a = 0; a < 3; ++a) {
    h.treeMin[a] = m_bvhAabbMin[a];
    h.treeMax[a] = m_bvhAabbMax[a];
    h.quantization[a] = m_bvhQuantization[a];
  }
  h.traversalMode = m_traversalMode;
  h.subtreeCount = m_SubtreeHeaders.size();

  const std::size_t nodeBytes = static_cast<std::size_t>(h.nodeCount) * sizeof(btQuantizedBvhNode);
  const std::size_t subtreeBytes = static_cast<std::size_t>(h.subtreeCount) * sizeof(SubtreeRecord);
  std::vector<char> bytes(sizeof(Header) + nodeBytes + subtreeBytes);
  char* payload = bytes.data() + sizeof(Header);
  if (nodeBytes) std::memcpy(payload, &m_quantizedContiguousNodes[0], nodeBytes);
  for (int i = 0; i < h.subtreeCount; ++i) {
    const btBvhSubtreeInfo& s = m_SubtreeHeaders[i];
    SubtreeRecord r{};
    for (int a = 0; a < 3; ++a) r.min[a] = s.m_quantizedAabbMin[a], r.max[a] = s.m_quantizedAabbMax[a];
    r.root = s.m_rootNodeIndex;
    r.size = s.m_subtreeSize;
    std::memcpy(payload + nodeBytes + static_cast<std::size_t>(i) * sizeof r, &r, sizeof r);
  }
  h.payloadHash = HashBytes(kFormat, payload, nodeBytes + subtreeBytes);
  std::memcpy(bytes.data(), &h, sizeof h);
  return bytes;
}

// The checks build on each other: the counts are bounded before sizes are computed from them, and
// the length is matched before the payload is hashed or copied.
bool StoredTree::Decode(const std::vector<char>& bytes, std::uint64_t dataHash, const std::vector<btScalar>& vertices,
                        const std::vector<int>& indices, std::string* why) {
  auto refuse = [&](const char* reason) {
    *why = reason;
    return false;
  };
  Header h;
  if (bytes.size() < sizeof h) return refuse("shorter than its header");
  std::memcpy(&h, bytes.data(), sizeof h);
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return refuse("not a collider tree file");
  if (h.format != kFormat || h.bullet != BT_BULLET_VERSION || h.scalarBytes != sizeof(btScalar)) {
    return refuse("written by another version");
  }
  const auto vertexCount = static_cast<std::int64_t>(vertices.size() / 3);
  const auto triangleCount = static_cast<std::int64_t>(indices.size() / 3);
  if (h.dataHash != dataHash || h.vertexCount != vertexCount || h.triangleCount != triangleCount) {
    return refuse("made from other triangles");
  }
  // A binary tree over n leaves has 2n - 1 nodes, so 3 triangles give 5, within the limit of 6. At
  // least one node is required, which also refuses a mesh without triangles and keeps element 0
  // valid below.
  if (h.nodeCount < 1 || h.nodeCount > 2 * triangleCount || h.subtreeCount < 0 || h.subtreeCount > h.nodeCount ||
      h.traversalMode < TRAVERSAL_STACKLESS || h.traversalMode > TRAVERSAL_RECURSIVE) {
    return refuse("its counts do not fit the mesh");
  }
  const std::size_t nodeBytes = static_cast<std::size_t>(h.nodeCount) * sizeof(btQuantizedBvhNode);
  const std::size_t subtreeBytes = static_cast<std::size_t>(h.subtreeCount) * sizeof(SubtreeRecord);
  if (bytes.size() != sizeof h + nodeBytes + subtreeBytes) return refuse("its length does not match its header");
  const char* payload = bytes.data() + sizeof h;
  if (HashBytes(kFormat, payload, nodeBytes + subtreeBytes) != h.payloadHash) return refuse("its contents are damaged");
  for (int a = 0; a < 3; ++a) {
    // Written as !(x > 0) so that NaN is refused along with zero and negatives; the step below
    // divides by these values.
    if (!std::isfinite(h.treeMin[a]) || !std::isfinite(h.treeMax[a]) || !(h.quantization[a] > 0) ||
        !std::isfinite(h.quantization[a])) {
      return refuse("its bounds are not numbers");
    }
  }

  // From here the tree itself is filled, as unQuantize needs its bounds and scale. A later refusal
  // leaves it half read, so the caller must discard it.
  m_bvhAabbMin.setValue(h.treeMin[0], h.treeMin[1], h.treeMin[2]);
  m_bvhAabbMax.setValue(h.treeMax[0], h.treeMax[1], h.treeMax[2]);
  m_bvhQuantization.setValue(h.quantization[0], h.quantization[1], h.quantization[2]);
  m_useQuantization = true;
  m_traversalMode = static_cast<btTraversalMode>(h.traversalMode);
  m_curNodeIndex = h.nodeCount;
  m_quantizedContiguousNodes.resize(h.nodeCount);
  std::memcpy(&m_quantizedContiguousNodes[0], payload, nodeBytes);

  // Every node within the arrays, and every leaf's box around its own triangle (to a step of
  // the quantization), so no query can read outside the mesh or miss a triangle.
  const btVector3 step(1 / h.quantization[0], 1 / h.quantization[1], 1 / h.quantization[2]);
  for (int i = 0; i < h.nodeCount; ++i) {
    const btQuantizedBvhNode& node = m_quantizedContiguousNodes[i];
    if (!node.isLeafNode()) {
      // An inner node stores its subtree's size negated, which is how far a walk jumps to skip it:
      // -5 at node 4 leads to node 9. Landing exactly on nodeCount ends the walk.
      const std::int64_t escape = -static_cast<std::int64_t>(node.m_escapeIndexOrTriangleIndex);
      if (escape < 2 || i + escape > h.nodeCount) return refuse("a node points outside the tree");
      continue;
    }
    // A leaf packs a mesh part together with its triangle index. The arrays here describe a single
    // part, so only part 0 can be looked up.
    if (node.getPartId() != 0 || node.getTriangleIndex() >= triangleCount) return refuse("a leaf names no triangle");
    const btVector3 lo = unQuantize(node.m_quantizedAabbMin) - step, hi = unQuantize(node.m_quantizedAabbMax) + step;
    for (int corner = 0; corner < 3; ++corner) {
      // A negative index turns into a huge unsigned value, so the one comparison below refuses it
      // as well as an index past the end.
      const std::size_t v = static_cast<std::size_t>(indices[static_cast<std::size_t>(node.getTriangleIndex()) * 3 + corner]);
      if (v * 3 + 2 >= vertices.size()) return refuse("a leaf names no triangle");
      for (int a = 0; a < 3; ++a) {
        const btScalar p = vertices[v * 3 + static_cast<std::size_t>(a)];
        if (p < lo[a] || p > hi[a]) return refuse("a leaf's box does not hold its triangle");
      }
    }
  }
  m_SubtreeHeaders.clear();
  for (int i = 0; i < h.subtreeCount; ++i) {
    SubtreeRecord r;
    std::memcpy(&r, payload + nodeBytes + static_cast<std::size_t>(i) * sizeof r, sizeof r);
    // Subtracting the root, already known to be in range, cannot overflow as root + size could.
    // With 10 nodes and root 7, a size up to 3 passes.
    if (r.root < 0 || r.size < 1 || r.root >= h.nodeCount || r.size > h.nodeCount - r.root) {
      return refuse("a subtree points outside the tree");
    }
    btBvhSubtreeInfo& s = m_SubtreeHeaders.expandNonInitializing();
    for (int a = 0; a < 3; ++a) s.m_quantizedAabbMin[a] = r.min[a], s.m_quantizedAabbMax[a] = r.max[a];
    s.m_rootNodeIndex = r.root;
    s.m_subtreeSize = r.size;
  }
  m_subtreeHeaderCount = h.subtreeCount;
  return true;
}

std::unique_ptr<StoredTree> ColliderTree(const std::string& folder, btStridingMeshInterface& mesh,
                                         const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                                         const btVector3& aabbMin, const btVector3& aabbMax,
                                         ColliderTreeCounts& counts, std::string* refusal) {
  auto tree = std::make_unique<StoredTree>();
  std::uint64_t hash = 0;
  std::string path;
  if (!folder.empty()) {
    hash = TriangleDataHash(vertices, indices);
    path = FileOf(folder, hash);
    std::vector<char> bytes;
    std::string why;
    // A file that cannot be read is an ordinary miss: it is not counted as refused and sets no
    // message.
    if (ReadAll(path, bytes)) {
      if (tree->Decode(bytes, hash, vertices, indices, &why)) {
        ++counts.loaded;
        return tree;
      }
      ++counts.refused;
      *refusal = "collider tree cache " + path + " refused (" + why + "); the tree is built again";
      // Decode may have filled part of the old object, so the build starts from a fresh one.
      tree = std::make_unique<StoredTree>();
    }
  }
  // The true asks for quantized nodes, the only kind Encode writes.
  tree->build(&mesh, true, aabbMin, aabbMax);
  ++counts.built;
  if (!folder.empty()) {
    // A refused file has this same path, so the new tree replaces it.
    WriteAll(folder, path,
             tree->Encode(hash, static_cast<int>(vertices.size() / 3), static_cast<int>(indices.size() / 3)));
  }
  return tree;
}

}  // namespace tarmac
