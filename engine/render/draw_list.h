#pragma once
// One frame's triangles in screen pixels, grouped in runs that share a texture, in drawing
// order. The scene drawer fills it; the renderer hands each run to SDL_RenderGeometry.
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "engine/ui/screen_space.h"

namespace engine {

struct DrawVertex {
  Vec2 position;  // screen pixels, y down
  Vec2 uv;        // (0, 0) top-left of the texture
  Color color;
};

class DrawList {
 public:
  struct Run {
    TexturePtr texture;  // null: plain colour
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;  // indices are relative to firstVertex
    // Every pixel it fills is opaque (an opaque texture or none, all vertex alphas 255): it
    // can be drawn without blending, which gives the same pixels for less work.
    bool opaque = false;
    // Outside this box (screen pixels) the run changes no pixel; when `narrowed`, it is
    // smaller than the triangles and the renderer clips the drawing to it.
    PixelRect changes{1e30f, 1e30f, -1e30f, -1e30f};
    bool narrowed = false;
    // Its first mesh is one quad over the whole target (accelerated renderers only): a
    // full-screen layer, like the dimming behind a window.
    bool layer = false;
  };

  // SDL 2's software triangle filler overflows on large triangles and reads outside its
  // surfaces (a crash at the full 1125 x 2436); no triangle handed to it spans more pixels
  // than this on either axis. Accelerated renderers do not need it.
  static constexpr float kMaxPieceSpan = 256;

  // Whether large triangles are cut into pieces (on by default: the software renderer's
  // need). Accelerated renderers turn it off; they also let an opaque full-screen quad
  // drop everything drawn before it.
  void SetSoftwareRaster(bool software) { mSoftware = software; }
  // The pixels drawn on; with an accelerated renderer an opaque quad covering all of them
  // replaces what came before it.
  void SetTargetSize(Vec2 size) { mTarget = size; }
  // An opaque quad covers the whole target: nothing below it shows, not even the clear colour.
  bool coversTarget() const { return mCovered; }

  void Clear();
  // Appends triangles (three indices each), clipped to `clip` on the CPU: triangles are cut
  // at the clip edges (and large ones into pieces) with their texture coordinates and
  // colours interpolated. With an accelerated renderer a picture's run also learns where its
  // clear margins are, so that the renderer leaves them out.
  void AddTriangles(const TexturePtr& texture, const DrawVertex* vertices, int vertexCount,
                    const int32_t* indices, int indexCount, const ScreenClip& clip);

  const std::vector<Run>& runs() const { return mRuns; }
  const std::vector<SDL_Vertex>& vertices() const { return mVertices; }
  const std::vector<int>& indices() const { return mIndices; }
  int triangleCount() const { return static_cast<int>(mIndices.size() / 3); }

 private:
  void AddMesh(const TexturePtr& texture, const DrawVertex* vertices, int vertexCount, const int32_t* indices,
               int indexCount, const ScreenClip& clip);
  Run& RunFor(const TexturePtr& texture, bool opaque);
  bool CoversTarget(const DrawVertex* v, int vertexCount, const int32_t* idx, int indexCount) const;
  void Emit(Run& run, const DrawVertex& v);
  void ClipAndEmit(Run& run, const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const PixelRect& r);
  std::vector<Run> mRuns;
  std::vector<SDL_Vertex> mVertices;
  std::vector<int> mIndices;
  bool mSoftware = true;
  bool mCovered = false;
  Vec2 mTarget;
};

}  // namespace engine
