// Scene files name meshes and textures as "@path": the built-in meshes by name ("@cube"), files
// relative to the scene file ("@../meshes/ramp.obj").
#include <stdexcept>

#include "platform/render/builtin_mesh.h"
#include "platform/render/mesh_file.h"
#include "platform/render/texture_file.h"
#include "platform/scene/asset_loaders.h"

namespace tarmac {

namespace {

std::shared_ptr<Asset> LoadMeshAsset(const std::string& name, const std::string& file) {
  if (auto builtin = BuiltinMesh(name)) return builtin;
  std::string error;
  auto mesh = LoadMeshFile(file, &error);
  if (!mesh) throw std::runtime_error(error);
  return mesh;
}

std::shared_ptr<Asset> LoadTextureAsset(const std::string&, const std::string& file) {
  std::string error;
  auto texture = LoadTextureFile(file, &error);
  if (!texture) throw std::runtime_error(error);
  return texture;
}

}  // namespace

TARMAC_ASSET_LOADER(Mesh, LoadMeshAsset)
TARMAC_ASSET_LOADER(Texture, LoadTextureAsset)

}  // namespace tarmac
