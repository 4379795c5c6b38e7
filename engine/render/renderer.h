#pragma once
// The SDL backend: draws a DrawList with SDL_RenderGeometry, on a window (the accelerated
// renderer when there is one) or offscreen (the software renderer on a surface). Textures
// are uploaded on first use and again when their revision changes; the uploads of textures
// nobody holds any more are freed after each frame.
#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "engine/render/draw_list.h"

namespace engine {

class Renderer {
 public:
  // A software renderer on an RGBA surface of the given size; null if SDL refuses.
  static std::unique_ptr<Renderer> Offscreen(int width, int height);
  // A renderer for a window: accelerated (with vsync when asked and possible), else software
  // unless only an accelerated one will do.
  static std::unique_ptr<Renderer> ForWindow(SDL_Window* window, bool vsync = true, bool acceleratedOnly = false);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Pixels drawn on (the window's drawable size, or the surface's).
  Vec2 OutputSize() const;
  bool vsync() const { return mVsync; }
  bool accelerated() const { return mAccelerated; }
  const std::string& name() const { return mName; }  // SDL's name for the backend

  // Draws the open scenes as they stand now: sets the screen size, builds the triangles and
  // draws them over the clear colour. Does not present.
  void DrawScene(Color clear = {0, 0, 0, 1});
  void Draw(const DrawList& list, Color clear = {0, 0, 0, 1});
  // What was drawn (straight RGBA, row 0 at the top); null on failure.
  TexturePtr ReadPixels() const;
  void Present();

  // Figures of the last Draw.
  int lastDrawCalls() const { return mDrawCalls; }
  int lastTriangles() const { return mTriangles; }
  int uploadedTextureCount() const { return static_cast<int>(mTextures.size()); }
  double lastBuildSeconds() const { return mBuildSeconds; }  // the engine's share of DrawScene

 private:
  Renderer(SDL_Renderer* r, SDL_Surface* target);
  SDL_Texture* Upload(const TexturePtr& t);

  struct Uploaded {
    std::weak_ptr<Texture> source;
    uint64_t revision = 0;
    SDL_Texture* texture = nullptr;
  };
  SDL_Renderer* mRenderer = nullptr;
  SDL_Surface* mSurface = nullptr;  // offscreen target, owned
  bool mVsync = false, mAccelerated = false;
  std::string mName;
  std::map<uint64_t, Uploaded> mTextures;
  DrawList mList;
  int mDrawCalls = 0, mTriangles = 0;
  double mBuildSeconds = 0;
};

}  // namespace engine
