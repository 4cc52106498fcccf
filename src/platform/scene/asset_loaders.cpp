/*
 * Finds assets by type and resolved file, trying a cache of weak references before the first
 * loader registered for the type.
 */
#include "platform/scene/asset_loaders.h"

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/error_text.h"

namespace tarmac {

namespace {
// Created on first use, so loaders can register from static initialisers in whatever order those
// run.
std::vector<std::pair<std::type_index, AssetLoader>>& Loaders() {
  static std::vector<std::pair<std::type_index, AssetLoader>> loaders;
  return loaders;
}
// Shared while in use: a second scene naming the same file gets the same asset.
std::map<std::pair<std::type_index, std::string>, std::weak_ptr<Asset>>& Cache() {
  static std::map<std::pair<std::type_index, std::string>, std::weak_ptr<Asset>> cache;
  return cache;
}
}  // namespace

void RegisterAssetLoader(std::type_index type, AssetLoader loader) { Loaders().emplace_back(type, std::move(loader)); }

std::shared_ptr<Asset> LoadAsset(std::type_index type, const std::string& name, const std::string& file) {
  auto key = std::make_pair(type, file);
  // On a miss, operator[] adds an empty entry whose lock() gives null. A destroyed asset that
  // something still holds is loaded afresh.
  if (auto cached = Cache()[key].lock(); cached && !cached->IsDestroyed()) return cached;
  for (auto& [t, loader] : Loaders()) {
    if (t != type) continue;
    auto asset = loader(name, file);
    if (!asset) throw std::runtime_error("asset '@" + Quoted(name) + "' could not be loaded");
    if (asset->path.empty()) asset->path = name;
    // Reached only after success, so a failed load is tried again next time.
    Cache()[key] = asset;
    return asset;
  }
  throw std::runtime_error("no loader for assets like '@" + Quoted(name) + "'");
}

}  // namespace tarmac
