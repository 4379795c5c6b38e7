/*
 * Reads the sound switch from the key-value store and passes changes on to the global audio
 * source.
 */
#include "app/frame/global_settings.h"

#include "app/frame/root_scene.h"
#include "app/platform/engine.h"

namespace app {

GlobalSettings& GlobalSettings::only() {
  static GlobalSettings instance;
  return instance;
}

bool GlobalSettings::mute() const { return engine::KeyValueStore::Current().GetInt("mute", 0) == 1; }

void GlobalSettings::SetMute(bool m) {
  engine::KeyValueStore::Current().SetInt("mute", m ? 1 : 0);
  // Without a global object, only the stored value changes.
  if (RootScene::HasGlobalObject() && RootScene::globalAudioSource) RootScene::globalAudioSource->SetMute(m);
}

}  // namespace app
