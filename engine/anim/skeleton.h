#pragma once
// A small skeletal-animation player. Skeleton files are JSON:
//   {"bones": [{"name": "root"}, {"name": "knife", "parent": "root", "x": 0, "y": 2,
//               "rotation": 0, "scaleX": 1, "scaleY": 1}],
//    "slots": [{"name": "knife", "bone": "knife", "attachment": "knife", "color": [1,1,1,1]}],
//    "attachments": {"knife": {"region": [x, y, w, h], "width": 4, "height": 12,
//                              "x": 0, "y": 0, "rotation": 0}},
//    "animations": [{"name": "intro", "duration": 2,
//                    "bones": {"knife": {"rotate": [[t, deg]], "translate": [[t, x, y]],
//                                        "scale": [[t, sx, sy]]}},
//                    "slots": {"knife": {"color": [[t, [r, g, b, a]]],
//                                        "attachment": [[t, "knife" or null]]}}}]}
// Regions are pixel rectangles of the atlas texture (y down from its top edge); sizes and
// offsets are skeleton units. Keyed bone values are relative to the setup pose: rotation
// and translation add, scale multiplies. Slots draw in their listed order.
// The material file ("<path>_Material.json") names the atlas: {"texture": "Animations/..."}.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_json.h"
#include "engine/core/rect_transform.h"
#include "engine/media/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

struct SkeletonBone {
  std::string name;
  int parent = -1;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SkeletonSlot {
  std::string name;
  int bone = 0;
  std::string attachment;  // empty: nothing shown
  Color color;
};

struct SkeletonAttachment {
  Rect region;  // atlas pixels, y down
  float width = 1, height = 1, x = 0, y = 0, rotation = 0;
};

struct SkeletonAnimation {
  struct Keys2 {
    std::vector<std::pair<float, Vec2>> keys;
  };
  struct BoneTimeline {
    animjson::Curve rotate;
    Keys2 translate, scale;
  };
  struct SlotTimeline {
    animjson::Gradient color;  // times in seconds
    std::vector<std::pair<float, std::optional<std::string>>> attachment;
  };
  std::string name;
  float duration = 0;
  std::map<int, BoneTimeline> bones;
  std::map<int, SlotTimeline> slots;
};

class SkeletonData {
 public:
  static std::shared_ptr<SkeletonData> Load(const std::string& path);
  static std::shared_ptr<SkeletonData> FromJson(const nlohmann::json& j, const std::string& name);

  const std::vector<SkeletonBone>& bones() const { return mBones; }
  const std::vector<SkeletonSlot>& slots() const { return mSlots; }
  const std::map<std::string, SkeletonAttachment>& attachments() const { return mAttachments; }
  const std::vector<SkeletonAnimation>& animations() const { return mAnimations; }
  const SkeletonAnimation* FindAnimation(const std::string& name) const;  // exact, case-sensitive
  int FindBone(const std::string& name) const;
  int FindSlot(const std::string& name) const;

 private:
  std::vector<SkeletonBone> mBones;
  std::vector<SkeletonSlot> mSlots;
  std::map<std::string, SkeletonAttachment> mAttachments;
  std::vector<SkeletonAnimation> mAnimations;
};

using SkeletonDataPtr = std::shared_ptr<SkeletonData>;

// The pose of one skeleton: bones and slots as animated now.
struct SkeletonPose {
  std::vector<SkeletonBone> bones;
  std::vector<SkeletonSlot> slots;
  std::vector<Mat4> world;  // bone -> skeleton space
  void Reset(const SkeletonData& data);
  void Apply(const SkeletonData& data, const SkeletonAnimation& a, float time);
  void UpdateWorld();
};

// Tracks of playing animations. Higher tracks are applied over lower ones.
class AnimationState {
 public:
  struct TrackEntry {
    const SkeletonAnimation* animation = nullptr;
    bool loop = false;
    float time = 0;   // seconds since it started (negative while its delay runs)
    float delay = 0;  // seconds after the start of the entry before it, when queued
    bool complete() const { return !loop && animation && time >= animation->duration; }
  };

  void SetData(SkeletonDataPtr data) {
    mData = std::move(data);
    mTracks.clear();
  }
  // Plays `name` on a track now, dropping what was queued there. Throws
  // std::invalid_argument when the skeleton has no such animation.
  TrackEntry& SetAnimation(int track, const std::string& name, bool loop);
  // Queues `name` after the last entry of the track: it starts `delay` seconds after that
  // entry starts, or, for delay <= 0, when it ends plus `delay`. On an empty track it starts
  // after `delay`. Throws std::invalid_argument for an unknown name.
  TrackEntry& AddAnimation(int track, const std::string& name, bool loop, float delay);
  void ClearTrack(int track) { mTracks.erase(track); }
  void ClearTracks() { mTracks.clear(); }
  // The entry playing on a track, or null.
  const TrackEntry* GetCurrent(int track) const;
  int queuedCount(int track) const;

  void Update(float dt);
  void Apply(SkeletonPose& pose) const;

 private:
  const SkeletonAnimation& Require(const std::string& name) const;
  SkeletonDataPtr mData;
  std::map<int, std::deque<TrackEntry>> mTracks;
};

// Draws a skeleton as canvas content, in skeleton units of its node's frame.
class SkeletonGraphic : public Graphic {
 public:
  SkeletonGraphic();
  const SkeletonDataPtr& skeletonData() const { return mData; }
  void SetSkeletonData(SkeletonDataPtr d);
  const TexturePtr& atlas() const { return mAtlas; }
  void SetAtlas(TexturePtr t);
  // Loads the material file ({"texture": path}); false with a log line when missing.
  bool LoadMaterial(const std::string& path);
  // Back to the setup pose with no animation playing (after new data).
  void Initialize();

  AnimationState& animationState() { return mState; }
  const SkeletonPose& pose() const { return mPose; }
  float timeScale = 1;
  // Advances the animations by dt and poses the skeleton (done every frame).
  void Step(float dt);

  TexturePtr mainTexture() const override { return mAtlas; }
  void PopulateMesh(UIMesh& mesh) override;
  void OnUpdate() override;

 private:
  SkeletonDataPtr mData;
  TexturePtr mAtlas;
  AnimationState mState;
  SkeletonPose mPose;
};

}  // namespace engine
