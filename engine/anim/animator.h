#pragma once
// Plays an animator controller on its node. Controller files are JSON:
//   {"parameters": ["Hit"],
//    "layers": [{"name": "Base", "defaultState": "Idle",
//                "states": [{"name": "Idle", "clip": "Animations/Target/idle", "speed": 1},
//                           {"name": "Shake", "clip": {inline clip}}],
//                "transitions": [{"from": "Any", "to": "Shake", "trigger": "Hit"},
//                                {"from": "Shake", "to": "Idle", "exitTime": 1}]}]}
// A trigger stays set until a transition uses it. A transition with an exit time (and no
// trigger) is taken once the state's normalized time reaches it. Transitions are instant.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"

namespace engine {

class AnimatorController {
 public:
  struct State {
    std::string name;
    AnimationClipPtr clip;  // may be null: a state that poses nothing
    float speed = 1;
  };
  struct Transition {
    std::string from;  // "Any" for every state
    std::string to;
    std::string trigger;   // empty: by exit time only
    float exitTime = -1;   // normalized time; < 0 none
  };
  struct Layer {
    std::string name;
    std::string defaultState;
    std::vector<State> states;
    std::vector<Transition> transitions;
    const State* Find(const std::string& name) const;
  };

  static std::shared_ptr<AnimatorController> Load(const std::string& path);
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, const std::string& name);

  const std::string& name() const { return mName; }
  const std::vector<Layer>& layers() const { return mLayers; }
  const std::set<std::string>& parameters() const { return mParameters; }

 private:
  std::string mName;
  std::vector<Layer> mLayers;
  std::set<std::string> mParameters;
};

using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // whole part = loops done
  float length = 0;          // seconds
  bool loop = false;
  bool IsName(const std::string& n) const { return n == name; }
};

class Animator : public Component {
 public:
  const AnimatorControllerPtr& controller() const { return mController; }
  void SetController(AnimatorControllerPtr c);
  // Loads the controller at a resource path; false (and a log line) when it is missing.
  bool LoadController(const std::string& path);

  float speed = 1;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const { return mTriggers.count(name) > 0; }
  // Jumps to a state of a layer; false (and a log line) when the layer has no such state.
  bool Play(const std::string& state, int layer = 0, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
  int layerCount() const { return static_cast<int>(mLayers.size()); }

  // Advances by `dt` seconds and poses the node (the frame loop does this every frame).
  void Step(float dt);
  void OnUpdate() override;

 private:
  struct LayerState {
    const AnimatorController::State* state = nullptr;
    float time = 0;  // seconds in the state
  };
  void Enter(int layer, const AnimatorController::State* s, float time);
  void CheckTransitions(int layer);
  float NormalizedTime(const LayerState& ls) const;

  AnimatorControllerPtr mController;
  std::vector<LayerState> mLayers;
  std::set<std::string> mTriggers;
};

}  // namespace engine
