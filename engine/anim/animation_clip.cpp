/*
 * Reads keyed clips from JSON and poses a node tree from them. Loading turns each curve into a
 * binding of a child path, a target property and sorted keys; sampling maps the time into the
 * clip, finds each node by its path and writes the value there. A clip keeps no playback state, so
 * one clip can pose several trees, with the caller supplying the time.
 */
#include "engine/anim/animation_clip.h"

#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {
const std::map<std::string, AnimationClip::Target>& Targets() {
  using T = AnimationClip::Target;
  static const std::map<std::string, T> m = {
      {"position.x", T::PositionX}, {"position.y", T::PositionY}, {"position.z", T::PositionZ},
      {"rotation.x", T::RotationX}, {"rotation.y", T::RotationY}, {"rotation.z", T::RotationZ},
      {"scale.x", T::ScaleX},       {"scale.y", T::ScaleY},       {"scale.z", T::ScaleZ},
      {"color.r", T::ColorR},       {"color.g", T::ColorG},       {"color.b", T::ColorB},
      {"color.a", T::ColorA},       {"active", T::Active}};
  return m;
}

// Holds the last key at or before t, which relies on the keys being sorted. Keys (0, 1) and (0.8,
// 0) give 1 at 0.5 and 0 from 0.8 on; before the first key, its value applies.
float Step(const animjson::Curve& c, float t) {
  float v = c.keys.empty() ? 1 : c.keys.front().second;
  for (auto& [kt, kv] : c.keys)
    if (kt <= t) v = kv;
  return v;
}
}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::Load(const std::string& path) {
  auto doc = animjson::LoadResource(path, "animation clip");
  if (!doc) return nullptr;
  return FromJson(*doc, path);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, const std::string& name) {
  auto clip = std::make_shared<AnimationClip>();
  clip->mName = name;
  clip->mLoop = animjson::Flag(j, "loop", false);
  float last = 0;
  if (auto it = j.find("curves"); it != j.end() && it->is_array())
    for (auto& c : *it) {
      std::string prop = animjson::Str(c, "property");
      auto t = Targets().find(prop);
      // An unknown property drops only its own curve; the rest of the clip still loads.
      if (t == Targets().end()) {
        Log::Error("Unknown animated property " + prop + " in " + name);
        continue;
      }
      Binding b{animjson::Str(c, "path"), t->second, animjson::ReadCurve(c.value("keys", nlohmann::json()))};
      if (b.keys.empty()) continue;
      last = std::max(last, b.keys.keys.back().first);
      clip->mBindings.push_back(std::move(b));
    }
  // Without a "length", the clip ends at the latest key of the curves kept: curves ending at 0.8
  // and 1 give 1.
  clip->mLength = animjson::Num(j, "length", last);
  return clip;
}

void AnimationClip::Sample(Node& root, float time) const {
  float t = time;
  // With length 2, time 5 becomes 1 when looping and 2 when not. A looping clip at exactly its
  // length shows its start again. Negative times count as 0, and a clip of length 0 uses the time
  // unchanged.
  if (mLength > 0) t = mLoop ? std::fmod(std::max(time, 0.0f), mLength) : std::min(std::max(time, 0.0f), mLength);
  for (auto& b : mBindings) {
    // The path is looked up at every sample, so children may come and go; a binding whose node is
    // absent is skipped.
    Node* n = b.path.empty() ? &root : root.Find(b.path);
    if (!n) continue;
    if (b.target == Target::Active) {
      bool on = Step(b.keys, t) >= 0.5f;
      // SetActive is called only on a change, not at every sample.
      if (n->activeSelf() != on) n->SetActive(on);
      continue;
    }
    float v = b.keys.Evaluate(t);
    // The branches below depend on the order of the Target values: three each for position,
    // rotation and scale, then the colour channels. RotationY is 4, and 4 - 3 = 1 selects y.
    int k = static_cast<int>(b.target);
    if (b.target <= Target::PositionZ) {
      // The vector is read, changed in one component and written back, so curves for x and y of
      // the same node add up instead of overwriting each other.
      Vec3 p = n->localPosition();
      (k == 0 ? p.x : k == 1 ? p.y : p.z) = v;
      n->SetLocalPosition(p);
    } else if (b.target <= Target::RotationZ) {
      Vec3 e = n->localEulerAngles();
      k -= 3;
      (k == 0 ? e.x : k == 1 ? e.y : e.z) = v;
      n->SetLocalEulerAngles(e);
    } else if (b.target <= Target::ScaleZ) {
      Vec3 s = n->localScale();
      k -= 6;
      (k == 0 ? s.x : k == 1 ? s.y : s.z) = v;
      n->SetLocalScale(s);
    } else {
      k -= 9;
      auto tint = [&](Color c) {
        (k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a) = v;
        return c;
      };
      // Each component starts from its own colour, so only the animated channel changes; a node
      // having both gets it in both.
      if (auto* g = n->GetComponent<Graphic>()) g->SetColor(tint(g->color()));
      if (auto* sr = n->GetComponent<SpriteRenderer>()) sr->SetColor(tint(sr->color()));
    }
  }
}

}  // namespace engine
