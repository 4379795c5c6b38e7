/*
 * Builds node trees from JSON templates. One call creates a node, attaches it to its parent, sets
 * its transform, adds the components the document lists and then calls itself for each child.
 * Missing members take defaults, and a missing asset is logged while the rest of the tree is still
 * built; only an unreadable top-level document gives null.
 */
#include "engine/anim/object_template.h"

#include "engine/anim/anim_json.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/core/log.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/image.h"

namespace engine {

// The parsed document comes from the shared cache, so repeated instantiation builds new nodes
// without parsing the file again.
NodePtr ObjectTemplate::Instantiate(const std::string& path, Node* parent) {
  auto doc = animjson::LoadResource(path, "object template");
  if (!doc) return nullptr;
  return FromJson(*doc, parent, path);
}

NodePtr ObjectTemplate::FromJson(const nlohmann::json& j, Node* parent, const std::string& source) {
  using namespace animjson;
  NodePtr n = Node::Create(Str(j, "name", "Template"));
  if (parent) n->SetParent(parent);
  n->SetLocalPosition(ReadVec3(j.value("position", nlohmann::json()), {}));
  n->SetLocalEulerAngles(ReadVec3(j.value("rotation", nlohmann::json()), {}));
  // Scale defaults to 1 on each axis, unlike position and rotation, because a scale of 0 would
  // collapse the node.
  n->SetLocalScale(ReadVec3(j.value("scale", nlohmann::json()), {1, 1, 1}));
  if (auto c = j.find("components"); c != j.end() && c->is_object()) {
    if (auto s = c->find("sprite"); s != c->end() && s->is_object()) {
      auto* sr = n->AddComponent<SpriteRenderer>();
      std::string path = Str(*s, "path");
      auto sprite = Sprite::Load(path);
      // The renderer stays on the node without a sprite, so its order and colour still apply.
      if (!sprite) Log::Error("Not found " + path);
      sr->SetSprite(sprite);
      sr->SetSortingOrder(static_cast<int>(Num(*s, "order", 0)));
      sr->SetColor(ReadColor(s->value("color", nlohmann::json()), {}));
    }
    // A picture on a canvas: {"path": ..., "size": [w, h], "color": [...], "raycastTarget": false}.
    if (auto s = c->find("image"); s != c->end() && s->is_object()) {
      auto* img = n->AddComponent<Image>();
      std::string path = Str(*s, "path");
      // An empty path is a valid choice here, an image without a sprite, so only a path that fails
      // to load is logged.
      auto sprite = path.empty() ? nullptr : Sprite::Load(path);
      if (!path.empty() && !sprite) Log::Error("Not found " + path);
      img->SetSprite(sprite);
      img->SetColor(ReadColor(s->value("color", nlohmann::json()), {}));
      img->SetRaycastTarget(Flag(*s, "raycastTarget", false));
      // Without a "size" the image takes its sprite's own size, or 100 by 100 when it has none. A
      // partial size keeps the other default: [64] sets the width and leaves the height.
      Vec2 size = ReadVec2(s->value("size", nlohmann::json()),
                           sprite ? sprite->rect().size() : Vec2{100, 100});
      n->rectTransform().SetSizeDelta({size.x, size.y});
    }
    if (auto p = c->find("particleSystem"); p != c->end() && p->is_object())
      n->AddComponent<ParticleSystem>()->SetSettings(ParticleSettings::FromJson(*p));
    // Loading only records the start states and poses nothing, so it does not matter that the
    // children the clips refer to are created later.
    if (auto a = c->find("animator"); a != c->end() && a->is_string())
      n->AddComponent<Animator>()->LoadController(a->get<std::string>());
  }
  // Children use the same format, nested to any depth; entries that are not objects are skipped.
  if (auto ch = j.find("children"); ch != j.end() && ch->is_array())
    for (auto& cj : *ch)
      if (cj.is_object()) FromJson(cj, n.get(), source);
  // Set last so an inactive template builds its whole tree before hiding it.
  n->SetActive(Flag(j, "active", true));
  return n;
}

}  // namespace engine
