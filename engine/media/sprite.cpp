/*
 * Makes sprites that cover a whole texture, either from a resource path or from a texture already
 * in hand. Load() tries the engine's cache first, then loads the PNG, applies the optional JSON
 * sidecar and caches the result, so later calls with that path share one object. Failed loads are
 * not cached and are tried again on the next call. FromTexture() uses neither cache nor sidecar.
 */
#include "engine/media/sprite.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {
namespace {
// Sprites loaded from resources, kept for the life of the engine: pictures are small and
// screens reload the same ones often.
struct SpriteCache {
  std::map<std::string, SpritePtr> byPath;
};
}  // namespace

// A pixelsPerUnit of zero or less becomes 100, because worldSize() divides by it.
Sprite::Sprite(TexturePtr texture, Rect pixelRect, Vec2 pivot, float pixelsPerUnit, SpriteBorder border)
    : mTexture(std::move(texture)), mRect(pixelRect), mPivot(pivot),
      mPixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : 100), mBorder(border) {}

SpritePtr Sprite::FromTexture(TexturePtr texture, float pixelsPerUnit) {
  if (!texture) return nullptr;
  // The size is read before the texture is moved into the sprite, which leaves the pointer null.
  Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return std::make_shared<Sprite>(std::move(texture), r, Vec2{0.5f, 0.5f}, pixelsPerUnit);
}

SpritePtr Sprite::Load(const std::string& path) {
  if (path.empty()) return nullptr;
  auto& cache = Engine::Get().Service<SpriteCache>();
  if (auto it = cache.byPath.find(path); it != cache.byPath.end()) return it->second;
  auto file = Resources::Find(path, {".png"});
  if (!file) return nullptr;
  auto texture = Texture::LoadFile(*file);
  if (!texture) {
    Log::Error("Unreadable picture " + file->string());
    return nullptr;
  }
  Vec2 pivot{0.5f, 0.5f};
  float ppu = 100;
  SpriteBorder border;
  if (auto meta = Resources::Find(path, {".sprite.json"})) {
    std::string text;
    ReadWholeFile(*meta, text);
    // With exceptions turned off, malformed text yields a discarded value, which fails the
    // is_object() test.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_object()) {
      // A missing key, or an array of another length, keeps the default set above.
      if (doc.contains("pivot") && doc["pivot"].is_array() && doc["pivot"].size() == 2)
        pivot = {doc["pivot"][0].get<float>(), doc["pivot"][1].get<float>()};
      if (doc.contains("pixelsPerUnit") && doc["pixelsPerUnit"].is_number())
        ppu = doc["pixelsPerUnit"].get<float>();
      if (doc.contains("border") && doc["border"].is_array() && doc["border"].size() == 4)
        border = {doc["border"][0].get<float>(), doc["border"][1].get<float>(),
                  doc["border"][2].get<float>(), doc["border"][3].get<float>()};
    } else {
      // The picture is still served, with a centred pivot, 100 pixels per unit and no border.
      Log::Error("Unreadable sprite settings " + meta->string());
    }
  }
  Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  auto sprite = std::make_shared<Sprite>(std::move(texture), r, pivot, ppu, border);
  sprite->SetName(path);
  cache.byPath[path] = sprite;
  return sprite;
}

}  // namespace engine
