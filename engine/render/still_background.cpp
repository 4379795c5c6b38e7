/*
 * Tells how many of a frame's leading runs are unchanged by comparing them with copies kept from
 * earlier frames. Settle compares the list with the last frame's stack, updates a count per run
 * and then replaces that copy. Hold takes a second copy with the same Take, and Holds later checks
 * a new list against it through the same Common.
 */
#include "engine/render/still_background.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

uint64_t TextureId(const DrawList::Run& run) { return run.texture ? run.texture->id() : 0; }
uint64_t Revision(const DrawList::Run& run) { return run.texture ? run.texture->revision() : 0; }

}  // namespace

int StillBackground::Stack(const DrawList& list) {
  const auto& runs = list.runs();
  if (!list.coversTarget() || runs.empty()) return 0;
  // The first run counts without its layer flag being looked at; only those after it need the
  // flag, and the first without it ends the stack.
  int n = 1;
  while (n < static_cast<int>(runs.size()) && n < kMostRuns && runs[n].layer) ++n;
  return n;
}

void StillBackground::Take(Record& r, const DrawList& list, int runs) {
  r.runs.clear();
  r.vertices.clear();
  r.indices.clear();
  for (int i = 0; i < runs; ++i) {
    const auto& run = list.runs()[i];
    // The run's start offsets are not kept, so a run still matches after its data has moved within
    // the list's arrays.
    r.runs.push_back({TextureId(run), Revision(run), run.opaque, run.vertexCount, run.indexCount});
    auto v = list.vertices().begin() + run.firstVertex;
    r.vertices.insert(r.vertices.end(), v, v + run.vertexCount);
    auto x = list.indices().begin() + run.firstIndex;
    r.indices.insert(r.indices.end(), x, x + run.indexCount);
  }
}

int StillBackground::Common(const Record& r, const DrawList& list) {
  const auto& runs = list.runs();
  const int n = std::min(static_cast<int>(r.runs.size()), static_cast<int>(runs.size()));
  size_t vertex = 0, index = 0;  // where run i starts in the record
  for (int i = 0; i < n; ++i) {
    const RunKey& k = r.runs[i];
    const auto& run = runs[i];
    if (k.texture != TextureId(run) || k.revision != Revision(run) || k.opaque != run.opaque ||
        k.vertexCount != run.vertexCount || k.indexCount != run.indexCount)
      return i;
    // Byte for byte: a corner moved by its last bit draws other pixels.
    if (std::memcmp(r.vertices.data() + vertex, list.vertices().data() + run.firstVertex,
                    run.vertexCount * sizeof(SDL_Vertex)) != 0 ||
        std::memcmp(r.indices.data() + index, list.indices().data() + run.firstIndex, run.indexCount * sizeof(int)) != 0)
      return i;
    vertex += run.vertexCount;
    index += run.indexCount;
  }
  return n;
}

int StillBackground::Settle(const DrawList& list) {
  const int stack = Stack(list);
  // A run has stayed as long as it and every run below it have.
  const int common = std::min(Common(mLast, list), stack);
  mFrames.resize(stack);
  // Counts 5, 5, 2 become 6, 1, 1 when only the middle run changes: the top one starts again too,
  // because Common stops at the first difference.
  for (int i = 0; i < stack; ++i) mFrames[i] = i < common ? mFrames[i] + 1 : 1;
  Take(mLast, list, stack);
  // Counts never rise from the bottom run to the top one, so the number of settled runs is also
  // the length of the settled prefix.
  return static_cast<int>(std::count_if(mFrames.begin(), mFrames.end(), [](int f) { return f >= kSettleFrames; }));
}

int StillBackground::Holds(const DrawList& list) const {
  const int held = static_cast<int>(mHeld.runs.size());
  // All or nothing: one changed run makes the whole record useless, while further runs above the
  // held ones do no harm.
  return held > 0 && Common(mHeld, list) == held ? held : 0;
}

void StillBackground::Hold(const DrawList& list, int runs) { Take(mHeld, list, runs); }

}  // namespace engine
