#pragma once
// One textured rectangle of a node's local plane drawn through the camera. A rectangle turned
// away from the view is foreshortened: its far side is shorter on screen. The backend maps
// textures linearly across each triangle, so such a rectangle is cut into a grid fine enough
// that the picture bends with the perspective instead of kinking along one diagonal.
#include "engine/core/math.h"
#include "engine/core/rect_transform.h"
#include "engine/media/texture.h"
#include "engine/render/draw_list.h"

namespace engine {

struct WorldQuad {
  Rect rect;                 // local plane, y up
  Vec2 uvTopLeft, uvBottomRight;
  Color color;
};

// Cells per side for a quad whose corners lie at view depths in `minW`..`maxW`: one when
// the depths agree, up to 16 as they differ more.
int WorldQuadCells(float minW, float maxW);

// Projects `q` with the node's screen matrix `m`; nothing is drawn when a corner is nearer
// than `nearClip`. False when it was not drawn.
bool DrawWorldQuad(DrawList& out, const TexturePtr& texture, const WorldQuad& q, const Mat4& m, float nearClip);

}  // namespace engine
