/*
 * Exposes two named operations with the same effect, a scene reload request; neither writes the
 * stored level index, so that must happen beforehand.
 */
#include "game/flow/level_manager.h"

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void LevelManager::LoadNextLevel() { scene().request_reload(); }
void LevelManager::load_current_level() { scene().request_reload(); }

MB_REGISTER_COMPONENT(LevelManager, [](ClassBuilder<LevelManager>& c) {
  c.operation("LoadNextLevel", &LevelManager::LoadNextLevel);
  c.operation("load_current_level", &LevelManager::load_current_level);
});

}  // namespace mb
