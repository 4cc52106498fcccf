#pragma once
// Loaders of assets by type, so that a field of type std::shared_ptr<Mesh> (or a template, a
// texture, a clip) can be filled from "@path" in a scene file. Each asset subsystem registers its
// loader once; loaded assets are shared while anything holds them.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/core/asset.h"

namespace tarmac {

// `name` is the path as the file wrote it (after '@'); `file` is it resolved against the
// directory of the file that names it. A loader returns the asset or throws std::runtime_error
// with a message that says what is wrong.
using AssetLoader = std::function<std::shared_ptr<Asset>(const std::string& name, const std::string& file)>;

void RegisterAssetLoader(std::type_index type, AssetLoader loader);

// Loads (or reuses) an asset of the given type. Throws std::runtime_error when no loader knows
// the type or the loader fails.
std::shared_ptr<Asset> LoadAsset(std::type_index type, const std::string& name, const std::string& file);

// Registers a loader from a static initialiser: TARMAC_ASSET_LOADER(Mesh, LoadMeshAsset).
#define TARMAC_ASSET_LOADER(Type, function)                                              \
  static const bool kAssetLoader_##Type = (::tarmac::RegisterAssetLoader(typeid(Type), function), true);

}  // namespace tarmac
