/*
 * Builds layered state machines from JSON and runs them on a node. Each layer holds a current
 * state and the seconds spent in it; a step checks transitions, advances the time, samples the
 * state's clip and checks transitions again. Triggers are one set shared by the layers, which are
 * handled in order, so the first layer to use a trigger consumes it, and a later layer overwrites
 * properties that an earlier one also animates.
 */
#include "engine/anim/animator.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {

// The pointer leads into the layer's own vector, so it is valid only while the controller lives
// and its states stay unchanged. With duplicate names the first state wins.
const AnimatorController::State* AnimatorController::Layer::Find(const std::string& n) const {
  for (auto& s : states)
    if (s.name == n) return &s;
  return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path) {
  auto doc = animjson::LoadResource(path, "animator controller");
  if (!doc) return nullptr;
  return FromJson(*doc, path);
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, const std::string& name) {
  auto c = std::make_shared<AnimatorController>();
  c->mName = name;
  if (auto it = j.find("parameters"); it != j.end() && it->is_array())
    for (auto& p : *it)
      if (p.is_string()) c->mParameters.insert(p.get<std::string>());
  auto layers = j.find("layers");
  if (layers == j.end() || !layers->is_array()) return c;
  for (auto& lj : *layers) {
    Layer layer;
    layer.name = animjson::Str(lj, "name", "Base Layer");
    if (auto st = lj.find("states"); st != lj.end() && st->is_array())
      for (auto& sj : *st) {
        State s;
        s.name = animjson::Str(sj, "name");
        s.speed = animjson::Num(sj, "speed", 1);
        if (auto cl = sj.find("clip"); cl != sj.end()) {
          // A string names a clip resource, while an object is an inline clip, named
          // controller/state for log lines. A clip that fails to load leaves the state without
          // one, and the state is still added.
          if (cl->is_string()) s.clip = AnimationClip::Load(cl->get<std::string>());
          else if (cl->is_object()) s.clip = AnimationClip::FromJson(*cl, name + "/" + s.name);
        }
        layer.states.push_back(std::move(s));
      }
    // The first state listed is the default when the file names none.
    layer.defaultState = animjson::Str(lj, "defaultState", layer.states.empty() ? "" : layer.states.front().name);
    if (auto tr = lj.find("transitions"); tr != lj.end() && tr->is_array())
      for (auto& tj : *tr)
        layer.transitions.push_back({animjson::Str(tj, "from", "Any"), animjson::Str(tj, "to"),
                                     animjson::Str(tj, "trigger"), animjson::Num(tj, "exitTime", -1)});
    c->mLayers.push_back(std::move(layer));
  }
  return c;
}

// Layer states point into the controller, so they are rebuilt whenever it changes, and pending
// triggers are dropped. The default states are only recorded: nothing is posed until the first
// Step or Play. A default name that matches no state leaves its layer idle.
void Animator::SetController(AnimatorControllerPtr c) {
  mController = std::move(c);
  mLayers.clear();
  mTriggers.clear();
  if (!mController) return;
  mLayers.resize(mController->layers().size());
  for (size_t i = 0; i < mLayers.size(); ++i) {
    auto& l = mController->layers()[i];
    mLayers[i].state = l.Find(l.defaultState);
  }
}

bool Animator::LoadController(const std::string& path) {
  auto c = AnimatorController::Load(path);
  // Set even when loading failed, so a missing file also removes the previous controller.
  SetController(c);
  return c != nullptr;
}

void Animator::SetTrigger(const std::string& name) { mTriggers.insert(name); }
void Animator::ResetTrigger(const std::string& name) { mTriggers.erase(name); }

bool Animator::Play(const std::string& state, int layer, float normalizedTime) {
  if (!mController || layer < 0 || layer >= static_cast<int>(mLayers.size())) {
    Log::Error("Animator has no layer " + std::to_string(layer) + " for state " + state);
    return false;
  }
  const auto* s = mController->layers()[layer].Find(state);
  if (!s) {
    Log::Error("Animator state not found: " + state);
    return false;
  }
  float len = s->clip ? s->clip->length() : 0;
  // Turns the normalized start into seconds: 0.5 in a clip of 2 seconds starts at 1. A state
  // without a clip starts at 0.
  Enter(layer, s, normalizedTime * len);
  return true;
}

// Samples at once, so the new pose shows without waiting for the next step.
void Animator::Enter(int layer, const AnimatorController::State* s, float time) {
  mLayers[layer].state = s;
  mLayers[layer].time = time;
  if (s && s->clip) s->clip->Sample(node(), time);
}

// Not wrapped, so 3 seconds into a clip of 2 give 1.5. A state with no clip, or one of length 0,
// counts as finished as soon as some time has passed.
float Animator::NormalizedTime(const LayerState& ls) const {
  if (!ls.state || !ls.state->clip || ls.state->clip->length() <= 0) return ls.time > 0 ? 1.0f : 0.0f;
  return ls.time / ls.state->clip->length();
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || layer >= static_cast<int>(mLayers.size()) || !mLayers[layer].state) return info;
  auto& ls = mLayers[layer];
  info.name = ls.state->name;
  info.normalizedTime = NormalizedTime(ls);
  info.length = ls.state->clip ? ls.state->clip->length() : 0;
  info.loop = ls.state->clip && ls.state->clip->loop();
  return info;
}

// Takes at most one transition per call, in file order within each group.
void Animator::CheckTransitions(int layer) {
  auto& def = mController->layers()[layer];
  auto& ls = mLayers[layer];
  // Triggered transitions first (from any state, then from this one), then exit times.
  for (int pass = 0; pass < 2; ++pass)
    for (auto& t : def.transitions) {
      if (t.trigger.empty() || !mTriggers.count(t.trigger)) continue;
      bool fromHere = ls.state && t.from == ls.state->name;
      // Pass 0 accepts only transitions from "Any", and pass 1 only those from the current state.
      if ((pass == 0) != (t.from == "Any") || (pass == 1 && !fromHere)) continue;
      // A trigger that comes too early for the exit time stays set and is tried again at later
      // checks.
      if (t.exitTime >= 0 && NormalizedTime(ls) < t.exitTime) continue;
      const auto* to = def.Find(t.to);
      if (!to) continue;
      // Consumed only after the target state is found, so a transition to an unknown state does
      // not use up the trigger.
      mTriggers.erase(t.trigger);
      Enter(layer, to, 0);
      return;
    }
  for (auto& t : def.transitions) {
    if (!t.trigger.empty() || t.exitTime < 0 || !ls.state || t.from != ls.state->name) continue;
    if (NormalizedTime(ls) < t.exitTime) continue;
    const auto* to = def.Find(t.to);
    if (!to) continue;
    // Whatever ran past the exit point carries into the next state.
    float over = ls.time - t.exitTime * (ls.state->clip ? ls.state->clip->length() : 0);
    // With a clip of 2 seconds and exit time 1, leaving at 2.1 seconds starts the next state at
    // about 0.1, so timing does not drift with the frame rate.
    Enter(layer, to, std::max(0.0f, over));
    return;
  }
}

void Animator::Step(float dt) {
  if (!mController) return;
  for (int i = 0; i < static_cast<int>(mLayers.size()); ++i) {
    // Checked before the advance so that a trigger set since the last step takes effect now and
    // this dt counts in the new state. The check after sampling catches exit times crossed by this
    // very step.
    CheckTransitions(i);
    auto& ls = mLayers[i];
    if (!ls.state) continue;
    ls.time += dt * speed * ls.state->speed;
    if (ls.state->clip) ls.state->clip->Sample(node(), ls.time);
    CheckTransitions(i);
  }
}

void Animator::OnUpdate() { Step(static_cast<float>(Engine::Get().frameLoop().deltaTime())); }

}  // namespace engine
