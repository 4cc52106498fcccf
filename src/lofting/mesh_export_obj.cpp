// Wavefront OBJ: one position, texture coordinate and normal line per vertex, so that reading
// the file back gives the same vertices in the same order.
#include <charconv>
#include <sstream>

#include "lofting/mesh_export_formats.h"
#include "platform/core/compat.h"
#include "platform/core/file_output.h"
#include "platform/render/mesh.h"

namespace tarmac {

namespace {

// The shortest text that reads back as the same float.
void Put(std::ostream& out, float value) {
  char text[32];
  auto end = ToChars(text, text + sizeof text, value).ptr;
  out << ' ';
  out.write(text, end - text);
}

}  // namespace

bool WriteObjFile(const Mesh& mesh, const std::string& path, std::string& error) {
  std::ostringstream out;
  const std::vector<Vector3>& vertices = mesh.vertices();
  const bool withUv = mesh.uv().size() == vertices.size();
  const bool withNormals = mesh.normals().size() == vertices.size();
  out << "# " << mesh.name << ": " << vertices.size() << " vertices, " << mesh.triangles().size() / 3 << " triangles\n";
  for (const Vector3& v : vertices) {
    out << 'v';
    Put(out, -v.x);
    Put(out, v.y);
    Put(out, v.z);
    out << '\n';
  }
  if (withUv) {
    for (const Vector2& t : mesh.uv()) {
      out << "vt";
      Put(out, t.x);
      Put(out, t.y);
      out << '\n';
    }
  }
  if (withNormals) {
    for (const Vector3& n : mesh.normals()) {
      out << "vn";
      Put(out, -n.x);
      Put(out, n.y);
      Put(out, n.z);
      out << '\n';
    }
  }
  const std::vector<int>& triangles = mesh.triangles();
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    out << 'f';
    for (int corner : {triangles[i], triangles[i + 2], triangles[i + 1]}) {
      const int k = corner + 1;
      out << ' ' << k;
      if (withUv || withNormals) out << '/';
      if (withUv) out << k;
      if (withNormals) out << '/' << k;
    }
    out << '\n';
  }
  return WriteWholeFile(path, out.str(), &error);
}

}  // namespace tarmac
