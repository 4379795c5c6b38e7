/*
 * Boils the engine's state down to 64-bit hashes so that two runs can be compared. Compute() gives
 * the scenes and each registered part a fresh StateHasher, then folds every part's name and value
 * into the total, so a differing total can be traced to its part. HashNode() walks a tree depth
 * first; while gDump is set the same walk also writes text, which is how DumpScenes() works. Order
 * counts throughout: scenes, children, components and parts must come in the same sequence to give
 * the same hash.
 */
#include "engine/core/state_hash.h"

#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/rect_transform.h"

namespace engine {
namespace {

std::vector<std::pair<std::string, StateHash::Part>>& Parts() {
  static std::vector<std::pair<std::string, StateHash::Part>> parts;
  return parts;
}

std::string* gDump = nullptr;  // while Dump() runs

std::string Text(Vec3 v) {
  char buf[96];
  // Nine significant digits tell any two different floats apart, so even a last-bit difference
  // shows in a dump.
  std::snprintf(buf, sizeof buf, "(%.9g %.9g %.9g)", v.x, v.y, v.z);
  return buf;
}
std::string Text(Vec2 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.9g %.9g)", v.x, v.y);
  return buf;
}

void HashNode(StateHasher& h, const Node& n, const std::string& path) {
  // Keep this text in step with the Add calls below: a field that is hashed but not written could
  // make two runs differ while their dumps look alike.
  if (gDump) {
    *gDump += path + (n.activeSelf() ? "" : " [inactive]") + " at " + Text(n.localPosition()) + " turned " +
              Text(n.localEulerAngles()) + " scaled " + Text(n.localScale());
    if (const RectTransform* r = n.rectTransformIfAny())
      *gDump += " rect " + Text(r->anchorMin()) + Text(r->anchorMax()) + Text(r->pivot()) + Text(r->sizeDelta()) +
                Text(r->anchoredPosition());
    for (const auto& c : n.components())
      if (c) {
        const Component& ref = *c;
        *gDump += std::string(" +") + typeid(ref).name() + (c->enabled() ? "" : "(off)");
      }
    *gDump += "\n";
  }
  h.Add(n.name());
  h.Add(n.activeSelf());
  h.Add(n.localPosition());
  h.Add(n.localEulerAngles());
  h.Add(n.localScale());
  if (const RectTransform* r = n.rectTransformIfAny()) {
    h.Add(r->anchorMin());
    h.Add(r->anchorMax());
    h.Add(r->pivot());
    h.Add(r->sizeDelta());
    h.Add(r->anchoredPosition());
  }
  // The count goes in before the list, so that components and the children after them cannot run
  // together into the same bytes.
  h.Add(static_cast<int64_t>(n.components().size()));
  for (const auto& c : n.components()) {
    // An empty slot adds nothing here but was counted above, so it still changes the hash.
    if (!c) continue;
    const Component& ref = *c;
    // Only the type name and the enabled flag of a component are hashed here. State in its own
    // fields has to come in through a registered part. The spelling of the name is up to the
    // compiler, so hashes from different compilers need not match.
    h.Add(typeid(ref).name());
    h.Add(c->enabled());
  }
  h.Add(static_cast<int64_t>(n.children().size()));
  for (const auto& k : n.children()) HashNode(h, *k, path + "/" + k->name());
}

}  // namespace

void StateHasher::Bytes(const void* data, size_t n) {
  auto* b = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) mHash = (mHash ^ b[i]) * 1099511628211ull;
}

void StateHasher::Add(std::string_view text) {
  Add(static_cast<uint64_t>(text.size()));  // so "ab"+"c" differs from "a"+"bc"
  Bytes(text.data(), text.size());
}
void StateHasher::Add(int64_t v) { Bytes(&v, sizeof v); }
void StateHasher::Add(uint64_t v) { Bytes(&v, sizeof v); }
void StateHasher::Add(float v) {
  if (v == 0) v = 0;  // -0 and +0 are the same state
  // Copied with memcpy because reading a float through an integer pointer is undefined behaviour.
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  Bytes(&bits, 4);
}
void StateHasher::Add(double v) {
  if (v == 0) v = 0;
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  Bytes(&bits, 8);
}

void StateHash::SetPart(const std::string& name, Part part) {
  for (auto& p : Parts())
    if (p.first == name) {
      // Replaced in place, so the part keeps its position and the total does not change through
      // reordering.
      p.second = std::move(part);
      return;
    }
  Parts().emplace_back(name, std::move(part));
}

void StateHash::RemovePart(const std::string& name) {
  std::erase_if(Parts(), [&](const auto& p) { return p.first == name; });
}

void StateHash::HashScenes(StateHasher& h) {
  auto& scenes = Engine::Get().scenes();
  const Scene* active = scenes.activeScene();
  for (Scene* s : scenes.openScenes()) {
    h.Add(s->name());
    h.Add(s == active);
    h.Add(static_cast<int64_t>(s->rootNodes().size()));
    for (const auto& r : s->rootNodes()) HashNode(h, *r, s->name() + "/" + r->name());
  }
}

StateHash::Result StateHash::Compute() {
  Result out;
  StateHasher total;
  auto add = [&](const std::string& name, const Part& part) {
    StateHasher h;
    part(h);
    out.parts.emplace_back(name, h.value());
    total.Add(name);
    total.Add(h.value());
  };
  add("scenes", HashScenes);
  for (auto& [name, part] : Parts()) add(name, part);
  out.total = total.value();
  return out;
}

std::string StateHash::DumpScenes() {
  std::string out;
  gDump = &out;
  StateHasher h;
  HashScenes(h);
  // Cleared before `out` goes away; otherwise the next HashScenes() would append to a dead string.
  gDump = nullptr;
  return out;
}

std::string StateHash::Hex(uint64_t v) {
  // Sixteen digits and the terminator. Zero padding keeps the width fixed: 255 gives
  // 00000000000000ff.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::string StateHash::Result::ToString() const {
  std::string s = Hex(total) + " (";
  for (size_t i = 0; i < parts.size(); ++i) s += (i ? ", " : "") + parts[i].first + " " + Hex(parts[i].second);
  return s + ")";
}

}  // namespace engine
