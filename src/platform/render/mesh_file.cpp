#include "platform/render/mesh_file.h"

#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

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
  if (index < 0 && static_cast<std::size_t>(-index) <= count) {
    out = count - static_cast<std::size_t>(-index);
    return true;
  }
  return false;
}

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
  std::map<std::tuple<std::size_t, long, long>, int> shared;
  bool anyNormal = false, anyUV = false;

  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto where = [&] { return name + ":" + std::to_string(lineNo) + ": "; };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string tag;
    if (!(ls >> tag) || tag[0] == '#') continue;
    if (tag == "v" || tag == "vn") {
      Vector3 p;
      if (!(ls >> p.x >> p.y >> p.z)) {
        Fail(error, where() + "expected three numbers after '" + tag + "'");
        return nullptr;
      }
      p.x = -p.x;
      (tag == "v" ? positions : normals).push_back(p);
    } else if (tag == "vtan") {
      Vector4 t;
      if (!(ls >> t.x >> t.y >> t.z >> t.w)) {
        Fail(error, where() + "expected four numbers after 'vtan'");
        return nullptr;
      }
      // Mirrored into the engine's frame as positions and normals are.
      tangents.push_back({-t.x, t.y, t.z, -t.w});
    } else if (tag == "vt") {
      Vector2 t;
      if (!(ls >> t.x >> t.y)) {
        Fail(error, where() + "expected two numbers after 'vt'");
        return nullptr;
      }
      texcoords.push_back(t);
    } else if (tag == "f") {
      std::vector<int> face;
      std::string corner;
      while (ls >> corner) {
        long vi = 0, ti = 0, ni = 0;
        char slash = 0;
        std::istringstream cs(corner);
        cs >> vi;
        if (cs >> slash && slash == '/') {
          if (cs.peek() != '/') cs >> ti;
          if (cs >> slash && slash == '/') cs >> ni;
        }
        std::size_t p = 0, t = 0, n = 0;
        if (!Resolve(vi, positions.size(), p) || (ti != 0 && !Resolve(ti, texcoords.size(), t)) ||
            (ni != 0 && !Resolve(ni, normals.size(), n))) {
          Fail(error, where() + "face corner '" + corner + "' names a vertex that is not defined");
          return nullptr;
        }
        auto key = std::make_tuple(p, ti != 0 ? static_cast<long>(t) : -1L, ni != 0 ? static_cast<long>(n) : -1L);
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

std::shared_ptr<Mesh> LoadMeshFile(const std::string& path, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    Fail(error, "cannot open mesh file '" + path + "'");
    return nullptr;
  }
  std::stringstream text;
  text << f.rdbuf();
  auto slash = path.find_last_of('/');
  auto mesh = ParseObjMesh(text.str(), path.substr(slash == std::string::npos ? 0 : slash + 1), error);
  if (mesh) mesh->path = path;
  return mesh;
}

}  // namespace tarmac
