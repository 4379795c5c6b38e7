/*
 * Parses skeletons from JSON and plays their animations as canvas quads. SkeletonData holds the
 * setup pose and timelines, with bone and slot names resolved to indices; AnimationState keeps a
 * queue of entries per track, pointing into that data; SkeletonPose holds the current result. On
 * each step the graphic advances the tracks, resets the pose to setup, applies the tracks and
 * marks its mesh for rebuilding. The reset has to come before the tracks are applied, because a
 * timeline writes only the values it keys.
 */
#include "engine/anim/skeleton.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/resources.h"

namespace engine {
namespace {

using animjson::Num;
using animjson::Str;

// Rows that are too short or lack a numeric time are skipped, and a non-numeric component becomes
// dx or dy. Keys are kept in file order, and Eval2 needs them in ascending time.
SkeletonAnimation::Keys2 ReadKeys2(const nlohmann::json& j, float dx, float dy) {
  SkeletonAnimation::Keys2 k;
  if (!j.is_array()) return k;
  for (auto& e : j)
    if (e.is_array() && e.size() >= 3 && e[0].is_number())
      k.keys.push_back({e[0].get<float>(), {e[1].is_number() ? e[1].get<float>() : dx, e[2].is_number() ? e[2].get<float>() : dy}});
  return k;
}

// Interpolates linearly and holds the first and last values outside the keys. Two keys at the same
// time make a jump: the first holds up to that time, the second takes over just after it.
Vec2 Eval2(const SkeletonAnimation::Keys2& k, float t, Vec2 def) {
  if (k.keys.empty()) return def;
  if (t <= k.keys.front().first) return k.keys.front().second;
  for (size_t i = 1; i < k.keys.size(); ++i)
    if (t <= k.keys[i].first) {
      auto [t0, a] = k.keys[i - 1];
      auto [t1, b] = k.keys[i];
      // With keys 0 at time 0 and 10 at time 2, t = 0.5 gives f = 0.25 and a value of 2.5.
      float f = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
      return a + (b - a) * f;
    }
  return k.keys.back().second;
}

// Looks only at the last key of each timeline, so it too relies on ascending times.
float LastTime(const SkeletonAnimation& a) {
  float last = 0;
  for (auto& [_, b] : a.bones) {
    if (!b.rotate.keys.empty()) last = std::max(last, b.rotate.keys.back().first);
    if (!b.translate.keys.empty()) last = std::max(last, b.translate.keys.back().first);
    if (!b.scale.keys.empty()) last = std::max(last, b.scale.keys.back().first);
  }
  for (auto& [_, s] : a.slots) {
    if (!s.color.keys.empty()) last = std::max(last, s.color.keys.back().first);
    if (!s.attachment.empty()) last = std::max(last, s.attachment.back().first);
  }
  return last;
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::Load(const std::string& path) {
  auto doc = animjson::LoadResource(path, "skeleton");
  if (!doc) return nullptr;
  return FromJson(*doc, path);
}

// Sections are read in dependency order: slots look up bones, and animations look up both.
std::shared_ptr<SkeletonData> SkeletonData::FromJson(const nlohmann::json& j, const std::string& name) {
  auto d = std::make_shared<SkeletonData>();
  if (auto it = j.find("bones"); it != j.end() && it->is_array())
    for (auto& b : *it) {
      SkeletonBone bone;
      bone.name = Str(b, "name");
      std::string parent = Str(b, "parent");
      // Only bones read so far can be found, so a parent must be listed before its children.
      // UpdateWorld depends on that order. A bone with an unknown parent is logged and becomes a
      // root.
      bone.parent = parent.empty() ? -1 : d->FindBone(parent);
      if (!parent.empty() && bone.parent < 0) Log::Error("Skeleton " + name + ": bone " + bone.name + " has an unknown parent");
      bone.x = Num(b, "x", 0);
      bone.y = Num(b, "y", 0);
      bone.rotation = Num(b, "rotation", 0);
      bone.scaleX = Num(b, "scaleX", 1);
      bone.scaleY = Num(b, "scaleY", 1);
      d->mBones.push_back(bone);
    }
  // Guarantees a bone at index 0, which the slot code below uses as its fallback.
  if (d->mBones.empty()) d->mBones.push_back({"root"});
  if (auto it = j.find("slots"); it != j.end() && it->is_array())
    for (auto& s : *it) {
      SkeletonSlot slot;
      slot.name = Str(s, "name");
      // An unknown bone gives -1, raised to 0, so the index is valid when PopulateMesh uses it
      // unchecked.
      slot.bone = std::max(0, d->FindBone(Str(s, "bone", d->mBones[0].name)));
      slot.attachment = Str(s, "attachment");
      slot.color = animjson::ReadColor(s.value("color", nlohmann::json()), {});
      d->mSlots.push_back(slot);
    }
  if (auto it = j.find("attachments"); it != j.end() && it->is_object())
    for (auto& [key, a] : it->items()) {
      SkeletonAttachment at;
      if (auto r = a.find("region"); r != a.end() && r->is_array() && r->size() == 4)
        at.region = {(*r)[0].get<float>(), (*r)[1].get<float>(), (*r)[2].get<float>(), (*r)[3].get<float>()};
      at.width = Num(a, "width", 1);
      at.height = Num(a, "height", 1);
      at.x = Num(a, "x", 0);
      at.y = Num(a, "y", 0);
      at.rotation = Num(a, "rotation", 0);
      d->mAttachments[key] = at;
    }
  if (auto it = j.find("animations"); it != j.end() && it->is_array())
    for (auto& aj : *it) {
      SkeletonAnimation a;
      a.name = Str(aj, "name");
      if (auto bs = aj.find("bones"); bs != aj.end() && bs->is_object())
        for (auto& [bone, tl] : bs->items()) {
          int bi = d->FindBone(bone);
          // Timelines for unknown bones are dropped, which lets SkeletonPose::Apply index bones
          // without a check.
          if (bi < 0) continue;
          auto& t = a.bones[bi];
          t.rotate = animjson::ReadCurve(tl.value("rotate", nlohmann::json()));
          // The fallbacks are neutral: 0 adds nothing to a translation, and 1 leaves a scale
          // unchanged.
          t.translate = ReadKeys2(tl.value("translate", nlohmann::json()), 0, 0);
          t.scale = ReadKeys2(tl.value("scale", nlohmann::json()), 1, 1);
        }
      if (auto ss = aj.find("slots"); ss != aj.end() && ss->is_object())
        for (auto& [slot, tl] : ss->items()) {
          int si = d->FindSlot(slot);
          if (si < 0) continue;
          auto& t = a.slots[si];
          t.color = animjson::ReadGradient(tl.value("color", nlohmann::json()));
          // A key whose value is not a string is stored as nullopt, meaning the slot shows nothing
          // from then on.
          if (auto at = tl.find("attachment"); at != tl.end() && at->is_array())
            for (auto& k : *at)
              if (k.is_array() && k.size() >= 2 && k[0].is_number())
                t.attachment.push_back({k[0].get<float>(), k[1].is_string() ? std::optional(k[1].get<std::string>()) : std::nullopt});
        }
      // Must follow the timelines, since without a "duration" the length is the latest key's time.
      a.duration = Num(aj, "duration", LastTime(a));
      d->mAnimations.push_back(std::move(a));
    }
  return d;
}

// The pointer leads into mAnimations and is valid as long as this data lives. The first match wins
// among equal names.
const SkeletonAnimation* SkeletonData::FindAnimation(const std::string& n) const {
  for (auto& a : mAnimations)
    if (a.name == n) return &a;
  return nullptr;
}
int SkeletonData::FindBone(const std::string& n) const {
  for (size_t i = 0; i < mBones.size(); ++i)
    if (mBones[i].name == n) return static_cast<int>(i);
  return -1;
}
int SkeletonData::FindSlot(const std::string& n) const {
  for (size_t i = 0; i < mSlots.size(); ++i)
    if (mSlots[i].name == n) return static_cast<int>(i);
  return -1;
}

void SkeletonPose::Reset(const SkeletonData& data) {
  bones = data.bones();
  slots = data.slots();
  UpdateWorld();
}

// `data` must be the one the pose was last Reset with, because the indices are shared. World
// matrices are not updated here; the caller does that after the last animation.
void SkeletonPose::Apply(const SkeletonData& data, const SkeletonAnimation& a, float time) {
  for (auto& [bi, tl] : a.bones) {
    const SkeletonBone& setup = data.bones()[bi];
    SkeletonBone& b = bones[bi];
    // Computed from the setup value, not the current one, so a later track replaces an earlier
    // one's rotation: setup 30 and key 15 give 45 whatever was there before.
    if (!tl.rotate.empty()) b.rotation = setup.rotation + tl.rotate.Evaluate(time, 0);
    if (!tl.translate.keys.empty()) {
      Vec2 t = Eval2(tl.translate, time, {});
      b.x = setup.x + t.x;
      b.y = setup.y + t.y;
    }
    if (!tl.scale.keys.empty()) {
      Vec2 s = Eval2(tl.scale, time, {1, 1});
      b.scaleX = setup.scaleX * s.x;
      b.scaleY = setup.scaleY * s.y;
    }
  }
  for (auto& [si, tl] : a.slots) {
    SkeletonSlot& s = slots[si];
    // Unlike bone values, a keyed color replaces the setup color outright.
    if (!tl.color.empty()) s.color = tl.color.Evaluate(time);
    if (!tl.attachment.empty()) {
      // Attachments switch without blending, and the last key reached wins. With null at 0.5 and
      // "knife" at 1, the setup attachment shows until 0.5, nothing until 1, then the knife.
      std::optional<std::string> shown = data.slots()[si].attachment;
      for (auto& [t, name] : tl.attachment)
        if (t <= time) shown = name;
      s.attachment = shown.value_or("");
    }
  }
}

void SkeletonPose::UpdateWorld() {
  world.assign(bones.size(), Mat4::Identity());
  for (size_t i = 0; i < bones.size(); ++i) {
    const auto& b = bones[i];
    Mat4 local = Mat4::TRS({b.x, b.y, 0}, {0, 0, b.rotation}, {b.scaleX, b.scaleY, 1});
    // One pass is enough because parents come first. The index check keeps a bone from using a
    // parent matrix that is not computed yet.
    world[i] = b.parent >= 0 && b.parent < static_cast<int>(i) ? world[b.parent] * local : local;
  }
}

const SkeletonAnimation& AnimationState::Require(const std::string& name) const {
  const SkeletonAnimation* a = mData ? mData->FindAnimation(name) : nullptr;
  if (!a) throw std::invalid_argument("Animation not found: " + name);
  return *a;
}

// The returned reference is good until the entry leaves the queue or the track is cleared.
AnimationState::TrackEntry& AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  // Looked up before the track is touched, so an unknown name throws and leaves the queue
  // unchanged.
  const auto& a = Require(name);
  auto& q = mTracks[track];
  q.clear();
  q.push_back({&a, loop, 0, 0});
  return q.back();
}

AnimationState::TrackEntry& AnimationState::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  const auto& a = Require(name);
  auto& q = mTracks[track];
  if (q.empty()) {
    // With nothing to wait for, the delay becomes negative time: 0.5 starts at -0.5, and Apply
    // skips the entry until it reaches 0.
    q.push_back({&a, loop, -std::max(0.0f, delay), 0});
    return q.back();
  }
  const TrackEntry& last = q.back();
  // Converts to seconds after the previous entry's start: a duration of 2 with delay -0.25 gives
  // 1.75, a quarter second before its end. A looping entry counts as one pass.
  if (delay <= 0) delay += last.animation ? last.animation->duration : 0;
  q.push_back({&a, loop, 0, std::max(0.0f, delay)});
  return q.back();
}

// The entry may still be in its delay, with negative time.
const AnimationState::TrackEntry* AnimationState::GetCurrent(int track) const {
  auto it = mTracks.find(track);
  return it == mTracks.end() || it->second.empty() ? nullptr : &it->second.front();
}

int AnimationState::queuedCount(int track) const {
  auto it = mTracks.find(track);
  return it == mTracks.end() || it->second.empty() ? 0 : static_cast<int>(it->second.size()) - 1;
}

void AnimationState::Update(float dt) {
  for (auto& [_, q] : mTracks) {
    if (q.empty()) continue;
    q.front().time += dt;
    // Hand over to queued entries whose start time has come.
    while (q.size() > 1 && q.front().time >= q[1].delay) {
      // The overshoot goes to the next entry, so timing does not depend on the frame rate: at 2.1
      // with a delay of 2, it starts at 0.1. A long step can pass through several entries.
      float carry = q.front().time - q[1].delay;
      q.pop_front();
      q.front().time = carry;
    }
  }
}

void AnimationState::Apply(SkeletonPose& pose) const {
  if (!mData) return;
  // The map iterates in ascending track number, so higher tracks write last.
  for (auto& [_, q] : mTracks) {
    if (q.empty() || !q.front().animation || q.front().time < 0) continue;
    const auto& e = q.front();
    float d = e.animation->duration;
    // A loop wraps, so time 5 in a 2-second animation samples 1; otherwise the final pose is held.
    float t = e.loop && d > 0 ? std::fmod(e.time, d) : std::min(e.time, d);
    pose.Apply(*mData, *e.animation, t);
  }
  pose.UpdateWorld();
}

SkeletonGraphic::SkeletonGraphic() { SetRaycastTarget(false); }

void SkeletonGraphic::SetSkeletonData(SkeletonDataPtr d) {
  mData = std::move(d);
  Initialize();
}

void SkeletonGraphic::SetAtlas(TexturePtr t) {
  mAtlas = std::move(t);
  // Texture coordinates depend on the atlas size, so the mesh has to be rebuilt.
  SetVerticesDirty();
}

// On failure the previous atlas stays in place.
bool SkeletonGraphic::LoadMaterial(const std::string& path) {
  auto doc = animjson::LoadResource(path, "skeleton material");
  if (!doc) return false;
  std::string tex = Str(*doc, "texture");
  auto file = Resources::Find(tex, {".png"});
  TexturePtr t = file ? Texture::LoadFile(*file) : nullptr;
  if (!t) {
    Log::Error("Not found " + tex);
    return false;
  }
  SetAtlas(t);
  return true;
}

void SkeletonGraphic::Initialize() {
  // SetData also clears the tracks, whose entries point into the previous data.
  mState.SetData(mData);
  if (mData) mPose.Reset(*mData);
  else mPose = {};
  SetVerticesDirty();
}

void SkeletonGraphic::Step(float dt) {
  if (!mData) return;
  mState.Update(dt * timeScale);
  // Starting from setup keeps values from an animation that has ended from lingering in the pose.
  mPose.Reset(*mData);
  mState.Apply(mPose);
  SetVerticesDirty();
}

void SkeletonGraphic::OnUpdate() { Step(static_cast<float>(Engine::Get().frameLoop().deltaTime())); }

void SkeletonGraphic::PopulateMesh(UIMesh& mesh) {
  mesh.Clear();
  if (!mData) return;
  float W = mAtlas ? static_cast<float>(mAtlas->width()) : 1, H = mAtlas ? static_cast<float>(mAtlas->height()) : 1;
  for (auto& slot : mPose.slots) {
    // Hidden or fully transparent slots add no quad.
    if (slot.attachment.empty() || slot.color.a <= 0) continue;
    auto it = mData->attachments().find(slot.attachment);
    if (it == mData->attachments().end()) continue;
    const auto& a = it->second;
    // Places the attachment by its own offset and rotation in the bone's frame, then takes it into
    // skeleton space.
    Mat4 m = mPose.world[slot.bone] * Mat4::TRS({a.x, a.y, 0}, {0, 0, a.rotation}, {1, 1, 1});
    // Regions count down from the top, so no flip is needed: y 64 and height 32 in an atlas 256
    // high give v from 0.25 to 0.375, the larger going to the lower corners.
    Vec2 uv0{a.region.x / W, a.region.y / H}, uv1{(a.region.x + a.region.width) / W, (a.region.y + a.region.height) / H};
    if (!mAtlas) uv0 = {0, 0}, uv1 = {1, 1};
    Color c = color() * slot.color;
    float hw = a.width / 2, hh = a.height / 2;
    auto p = [&](float x, float y) { return m.TransformPoint({x, y, 0}).xy(); };
    int i0 = mesh.AddVertex(p(-hw, -hh), {uv0.x, uv1.y}, c);
    int i1 = mesh.AddVertex(p(-hw, hh), {uv0.x, uv0.y}, c);
    int i2 = mesh.AddVertex(p(hw, hh), {uv1.x, uv0.y}, c);
    int i3 = mesh.AddVertex(p(hw, -hh), {uv1.x, uv1.y}, c);
    mesh.AddTriangle(i0, i1, i2);
    mesh.AddTriangle(i2, i3, i0);
  }
}

}  // namespace engine
