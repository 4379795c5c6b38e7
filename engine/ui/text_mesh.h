#pragma once
// Text standing in the world (3-D text): drawn through the camera like a sprite, in the
// node's x-y plane, so it turns, scales and sorts with its node. One font pixel is
// characterSize / 10 world units; `anchor` is the point of the text block at the node's
// origin, `alignment` places each line within the block. Set in one texture, rasterised again
// only when the text, style or the pixel density it is seen at changes.
#include <string>

#include "engine/core/component.h"
#include "engine/core/rect_transform.h"
#include "engine/media/texture.h"
#include "engine/ui/text.h"

namespace engine {

class TextMesh : public Component {
 public:
  std::string text;
  std::string font = "Arial.ttf";
  int fontSize = 13;
  FontStyle fontStyle = FontStyle::Normal;
  float characterSize = 1;
  float lineSpacing = 1;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color color;
  bool richText = true;
  int sortingOrder = 0;
  // Seen from behind, text reads mirrored: by default it is then not drawn at all.
  bool cullBackFaces = true;

  // World units per font pixel.
  float unitsPerFontPixel() const { return characterSize / 10; }

  struct Quad {
    TexturePtr texture;  // null when there is nothing to draw
    Rect rect;           // in the node's local plane, world units
  };
  // The texture and where it lies, rasterised at about `pixelsPerUnit` screen pixels per world
  // unit (rounded up to a power of two, so a moving text is not set again every frame).
  Quad Build(float pixelsPerUnit) const;

 private:
  mutable TexturePtr mTexture;
  mutable Rect mRect;
  mutable size_t mKey = 0;
};

}  // namespace engine
