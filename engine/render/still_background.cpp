#include "engine/render/still_background.h"

#include <cstring>

namespace engine {

void StillBackground::Take(Record& r, const DrawList& list) {
  r.reset = !list.coversTarget() || list.runs().empty();
  if (r.reset) return;
  const auto& run = list.runs()[0];
  r.texture = run.texture ? run.texture->id() : 0;
  r.revision = run.texture ? run.texture->revision() : 0;
  auto v = list.vertices().begin() + run.firstVertex;
  r.vertices.assign(v, v + run.vertexCount);
  auto i = list.indices().begin() + run.firstIndex;
  r.indices.assign(i, i + run.indexCount);
}

bool StillBackground::Same(const Record& r, const DrawList& list) {
  if (r.reset || !list.coversTarget() || list.runs().empty()) return false;
  const auto& run = list.runs()[0];
  if (r.texture != (run.texture ? run.texture->id() : 0) || r.revision != (run.texture ? run.texture->revision() : 0) ||
      r.vertices.size() != static_cast<size_t>(run.vertexCount) || r.indices.size() != static_cast<size_t>(run.indexCount))
    return false;
  // Byte for byte: a corner moved by its last bit draws other pixels.
  return std::memcmp(r.vertices.data(), list.vertices().data() + run.firstVertex, r.vertices.size() * sizeof(SDL_Vertex)) == 0 &&
         std::memcmp(r.indices.data(), list.indices().data() + run.firstIndex, r.indices.size() * sizeof(int)) == 0;
}

bool StillBackground::Settle(const DrawList& list) {
  mFrames = Same(mLast, list) ? mFrames + 1 : 1;
  if (mFrames == 1) Take(mLast, list);
  return !mLast.reset && mFrames >= kSettleFrames;
}

bool StillBackground::Holds(const DrawList& list) const { return Same(mHeld, list); }

void StillBackground::Hold(const DrawList& list) { Take(mHeld, list); }

}  // namespace engine
