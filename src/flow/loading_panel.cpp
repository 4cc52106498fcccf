/*
 * Carries out scene moves for the behaviours that own a loading panel. A caller announces the move
 * with BeginMove, which shuts the pause menus, then asks StartMove or StartRestart for the load; a
 * refusal in StartMove undoes what was announced, except that the clock keeps running.
 */
#include "flow/loading_panel.h"

#include "flow/pause_menu.h"
#include "platform/scene/scene_manager.h"

namespace tarmac {

void BeginMove(Engine& engine) {
  engine.time.timeScale = 1;
  for (Pause_Menu* menu : engine.FindObjectsOfType<Pause_Menu>()) menu->SceneMoveBegun();
}

std::shared_ptr<AsyncOperation> StartMove(Engine& engine, int buildIndex, const Ref<GameObject>& loadingScreen) {
  SceneManager& scenes = SceneManager::Of(engine);
  // Valid indices end one below the count: of 12 scenes, 11 loads and 12 is refused.
  if (buildIndex >= 0 && buildIndex < scenes.sceneCountInBuildSettings()) return scenes.LoadSceneAsync(buildIndex);
  engine.log.Error("scene move to build index " + std::to_string(buildIndex) + " refused: the build list has " +
                   std::to_string(scenes.sceneCountInBuildSettings()) + " scenes; staying in this one");
  if (GameObject* panel = loadingScreen.Get()) panel->SetActive(false);
  for (Pause_Menu* menu : engine.FindObjectsOfType<Pause_Menu>()) menu->SceneMoveRefused();
  return nullptr;
}

std::shared_ptr<AsyncOperation> StartRestart(Engine& engine, const Ref<GameObject>& loadingScreen) {
  SceneManager& scenes = SceneManager::Of(engine);
  const int index = scenes.ActiveBuildIndex();
  // A negative index without a path falls through to StartMove, which refuses it.
  if (index < 0 && !engine.ActiveScene().path.empty()) return scenes.LoadSceneFileAsync(engine.ActiveScene().path);
  return StartMove(engine, index, loadingScreen);
}

}  // namespace tarmac
