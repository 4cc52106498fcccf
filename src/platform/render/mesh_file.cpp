#include "platform/render/mesh_file.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "platform/core/compat.h"
#include "platform/core/error_text.h"
#include "platform/core/parsed_file_cache.h"
#include "platform/files/read_file.h"

namespace tarmac {

namespace {

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// An OBJ index is 1-based, or negative counting back from the last one read.
bool Resolve(long index, std::size_t count, std::size_t& out) {
  if (index > 0 && static_cast<std::size_t>(index) <= count) {
    out = static_cast<std::size_t>(index - 1);
    return true;
  }
  if (index < 0) {
    // -1 is the last one; counted as -(index + 1) so that the most negative index cannot overflow.
    const auto back = static_cast<std::size_t>(-(index + 1));
    if (back < count) {
      out = count - 1 - back;
      return true;
    }
  }
  return false;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Reads one line's words and numbers in place: level files hold hundreds of thousands of them,
// and a stream per line and per corner was most of a level's load.
struct LineReader {
  std::string_view rest;

  std::string_view Word() {
    std::size_t i = 0;
    while (i < rest.size() && IsSpace(rest[i])) ++i;
    std::size_t j = i;
    while (j < rest.size() && !IsSpace(rest[j])) ++j;
    std::string_view word = rest.substr(i, j - i);
    rest.remove_prefix(j);
    return word;
  }

  // A finite float, as a stream reads one (a leading '+' allowed); false for anything else.
  bool Number(float& out) {
    std::string_view w = Word();
    if (!w.empty() && w[0] == '+') w.remove_prefix(1);
    if (w.empty()) return false;
    auto [end, ec] = FromChars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
  }
};

// The leading integer of `text` (0 when there is none), and what follows it.
long LeadingIndex(std::string_view& text) {
  long value = 0;
  const char* first = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  if (ec != std::errc()) return 0;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

// Whether `corner` is written "v", "v/t", "v//n" or "v/t/n" with whole numbers (a sign allowed);
// "v/" and "v/t/" leave the missing index out as well.
bool IsCornerForm(std::string_view corner) {
  int part = 0;
  bool digits = false, first = true;
  for (std::size_t i = 0; i < corner.size(); ++i) {
    const char c = corner[i];
    if (c == '/') {
      if (part == 0 && !digits) return false;
      if (++part > 2) return false;
      digits = false;
      first = true;
    } else if ((c == '+' || c == '-') && first) {
      first = false;
      if (i + 1 >= corner.size() || corner[i + 1] < '0' || corner[i + 1] > '9') return false;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      first = false;
    } else {
      return false;
    }
  }
  return part > 0 || digits;
}

// A face corner "v", "v/t", "v//n" or "v/t/n"; an index that is missing or unreadable is 0.
void ReadCorner(std::string_view corner, long& vi, long& ti, long& ni) {
  vi = LeadingIndex(corner);
  ti = ni = 0;
  if (corner.empty() || corner[0] != '/') return;
  corner.remove_prefix(1);
  if (corner.empty() || corner[0] != '/') ti = LeadingIndex(corner);
  if (corner.empty() || corner[0] != '/') return;
  corner.remove_prefix(1);
  ni = LeadingIndex(corner);
}

struct CornerKey {
  std::size_t position;
  long uv, normal;
  bool operator==(const CornerKey&) const = default;
};
struct CornerHash {
  std::size_t operator()(const CornerKey& k) const {
    std::size_t h = std::hash<std::size_t>()(k.position);
    h = h * 1000003u ^ std::hash<long>()(k.uv);
    return h * 1000003u ^ std::hash<long>()(k.normal);
  }
};

}  // namespace

std::shared_ptr<Mesh> ParseObjMesh(const std::string& text, const std::string& name, std::string* error) {
  std::vector<Vector3> positions, normals;
  std::vector<Vector4> tangents;  // `vtan` lines, paired with the `vn` lines by index
  std::vector<Vector2> texcoords;
  std::vector<Vector3> outV, outN;
  std::vector<Vector4> outT;
  std::vector<Vector2> outUV;
  std::vector<int> triangles;
  // One engine vertex per distinct (position, uv, normal) triple of the file.
  std::unordered_map<CornerKey, int, CornerHash> shared;
  bool anyNormal = false, anyUV = false;
  std::vector<int> face;

  int lineNo = 0;
  auto where = [&] { return name + ":" + std::to_string(lineNo) + ": "; };
  std::string_view all(text);
  while (!all.empty()) {
    const std::size_t eol = all.find('\n');
    LineReader ls{all.substr(0, eol)};
    all.remove_prefix(eol == std::string_view::npos ? all.size() : eol + 1);
    ++lineNo;
    const std::string_view tag = ls.Word();
    if (tag.empty() || tag[0] == '#') continue;
    if (tag == "v" || tag == "vn") {
      Vector3 p;
      if (!ls.Number(p.x) || !ls.Number(p.y) || !ls.Number(p.z)) {
        Fail(error, where() + "expected three numbers after '" + std::string(tag) + "'");
        return nullptr;
      }
      p.x = -p.x;
      (tag == "v" ? positions : normals).push_back(p);
    } else if (tag == "vtan") {
      Vector4 t;
      if (!ls.Number(t.x) || !ls.Number(t.y) || !ls.Number(t.z) || !ls.Number(t.w)) {
        Fail(error, where() + "expected four numbers after 'vtan'");
        return nullptr;
      }
      // Mirrored into the engine's frame as positions and normals are.
      tangents.push_back({-t.x, t.y, t.z, -t.w});
    } else if (tag == "vt") {
      Vector2 t;
      if (!ls.Number(t.x) || !ls.Number(t.y)) {
        Fail(error, where() + "expected two numbers after 'vt'");
        return nullptr;
      }
      texcoords.push_back(t);
    } else if (tag == "f") {
      face.clear();
      for (std::string_view corner = ls.Word(); !corner.empty(); corner = ls.Word()) {
        if (!IsCornerForm(corner)) {
          Fail(error, where() + "face corner '" + Quoted(corner) + "' is not written v, v/t, v//n or v/t/n in whole numbers");
          return nullptr;
        }
        long vi = 0, ti = 0, ni = 0;
        ReadCorner(corner, vi, ti, ni);
        std::size_t p = 0, t = 0, n = 0;
        if (!Resolve(vi, positions.size(), p) || (ti != 0 && !Resolve(ti, texcoords.size(), t)) ||
            (ni != 0 && !Resolve(ni, normals.size(), n))) {
          Fail(error, where() + "face corner '" + Quoted(corner) + "' names a vertex that is not defined");
          return nullptr;
        }
        const CornerKey key{p, ti != 0 ? static_cast<long>(t) : -1L, ni != 0 ? static_cast<long>(n) : -1L};
        auto [it, added] = shared.try_emplace(key, static_cast<int>(outV.size()));
        if (added) {
          outV.push_back(positions[p]);
          outUV.push_back(ti != 0 ? texcoords[t] : Vector2{});
          outN.push_back(ni != 0 ? normals[n] : Vector3{});
          outT.push_back(ni != 0 && n < tangents.size() ? tangents[n] : Vector4{});
          anyUV |= ti != 0;
          anyNormal |= ni != 0;
        }
        face.push_back(it->second);
      }
      if (face.size() < 3) {
        Fail(error, where() + "a face needs at least three corners");
        return nullptr;
      }
      for (std::size_t i = 1; i + 1 < face.size(); ++i) triangles.insert(triangles.end(), {face[0], face[i + 1], face[i]});
    }
    // Groups, materials and smoothing lines do not change the shape.
  }
  if (triangles.empty()) {
    Fail(error, name + ": no faces");
    return nullptr;
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  mesh->SetVertices(std::move(outV));
  if (anyUV) mesh->SetUV(std::move(outUV));
  mesh->SetTriangles(std::move(triangles));
  if (anyNormal) mesh->SetNormals(std::move(outN));
  else mesh->RecalculateNormals();
  if (!tangents.empty()) {
    if (tangents.size() != normals.size()) {
      Fail(error, name + ": " + std::to_string(tangents.size()) + " 'vtan' lines for " +
                      std::to_string(normals.size()) + " normals; each normal needs one");
      return nullptr;
    }
    mesh->SetTangents(std::move(outT));
  } else {
    // A file without tangents gets them the way a model importer makes them.
    mesh->RecalculateTangents();
  }
  return mesh;
}

namespace {

// More than the meshes of any one level and every car, so they all stay parsed.
ParsedFileCache<Mesh>& ParsedMeshFiles() {
  static ParsedFileCache<Mesh> cache(256);
  return cache;
}

// A mesh of its own for every load: whoever holds one may edit it.
std::shared_ptr<Mesh> CopyOf(const Mesh& m) {
  auto copy = std::make_shared<Mesh>();
  copy->name = m.name;
  copy->hideFlags = m.hideFlags;
  copy->SetVertices(m.vertices());
  if (!m.uv().empty()) copy->SetUV(m.uv());
  copy->SetTriangles(m.triangles());
  if (!m.normals().empty()) copy->SetNormals(m.normals());
  if (!m.tangents().empty()) copy->SetTangents(m.tangents());
  if (!m.colors().empty()) copy->SetColors(m.colors());
  copy->SetBounds(m.bounds());
  return copy;
}

}  // namespace

std::shared_ptr<Mesh> LoadMeshFile(const std::string& path, std::string* error) {
  std::string text;
  try {
    text = ReadFileUpTo(path, kMaxAssetFileBytes);
  } catch (const FileReadError& e) {
    Fail(error, std::string("mesh file ") + e.what());
    return nullptr;
  }
  auto slash = path.find_last_of('/');
  std::shared_ptr<const Mesh> parsed = ParsedMeshFiles().Get(path, text, [&](const std::string& bytes) {
    return std::shared_ptr<const Mesh>(ParseObjMesh(bytes, path.substr(slash == std::string::npos ? 0 : slash + 1), error));
  });
  if (!parsed) return nullptr;
  auto mesh = CopyOf(*parsed);
  mesh->path = path;
  return mesh;
}

void ForgetParsedMeshFiles() { ParsedMeshFiles().Clear(); }

}  // namespace tarmac
