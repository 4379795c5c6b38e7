#pragma once
// The SDL backend: draws a DrawList with SDL_RenderGeometry, on a window (the accelerated
// renderer when there is one) or offscreen (the software renderer on a surface). Textures
// are uploaded on first use and again when their revision changes; the uploads of textures
// nobody holds any more are freed before each frame's uploads. Uploads past a budget go too,
// least recently drawn first, as long as the frame being drawn does not use them: on a
// software GL driver every upload is a copy in RAM, and a full-screen picture costs 10 MiB.
// A picture let go hands its GPU texture to a new one of the same size in the same frame: the
// driver frees a deleted texture only once it has drawn again, so a new one would come first.
// A full-screen background that stays, with the full-screen layers over it, is drawn once
// into a picture of the screen's size and copied from there (see StillBackground); its own
// upload may then go.
#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "engine/render/draw_list.h"
#include "engine/render/hidden_fill.h"
#include "engine/render/still_background.h"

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
  bool lastBackgroundFromPicture() const { return mRunsFromPicture > 0; }
  // How many runs of the last Draw came from the picture: the background and the layers over it.
  int lastRunsFromPicture() const { return mRunsFromPicture; }
  int uploadedTextureCount() const { return static_cast<int>(mTextures.size()); }
  size_t uploadedBytes() const { return mUploadedBytes; }
  // Bytes of uploads kept past the frames that drew them (the default holds one full-screen
  // picture and the small ones beside it); a frame's own uploads are never let go.
  void SetUploadBudget(size_t bytes) { mUploadBudget = bytes; }
  static constexpr size_t kDefaultUploadBudget = size_t{16} << 20;
  double lastBuildSeconds() const { return mBuildSeconds; }  // the engine's share of DrawScene
  // Whether plain-colour rectangles are left out under later opaque ones (on by default where
  // it is exact: accelerated renderers). Off draws every triangle, to compare.
  void SetLeaveOutHiddenFill(bool on) { mLeaveOutHidden = on; }

 private:
  Renderer(SDL_Renderer* r, SDL_Surface* target);
  struct Uploaded {
    std::weak_ptr<Texture> source;
    uint64_t revision = 0;
    SDL_Texture* texture = nullptr;
    size_t bytes = 0;
    uint64_t drawnInFrame = 0;
  };
  using Uploads = std::map<uint64_t, Uploaded>;
  SDL_Texture* Upload(const TexturePtr& t);
  // Lets an upload go; its GPU texture waits in the spares until the end of the frame.
  Uploads::iterator Forget(Uploads::iterator it);
  SDL_Texture* TakeSpare(int width, int height);
  void DropSpares();
  // Frees what no frame can draw any more, then makes room for the uploads of this frame's
  // runs from `firstRun` on (a first run that comes from the background's picture is not).
  void MakeRoomFor(const DrawList& list, int firstRun);
  // How many of the list's first runs (its full-screen background and the layers over it)
  // are copied from their picture this frame, 0 for none; `build` when the picture is to be
  // drawn first.
  int PlanBackground(const DrawList& list, bool& build);
  void DropPicture();
  void GiveUpPicture();  // no render targets here: logged once, never tried again
  // Finds what the opaque rectangles of runs [begin, end) hide, for the next DrawRuns of them.
  void FindHiddenFill(const DrawList& list, int begin, int end);
  void DrawRuns(const DrawList& list, int begin, int end);
  void CopyPicture();  // the still background's, save what the runs drawn over it cover
  // Limits the next drawing to the pixels of the box (null: the whole target).
  void ClipTo(const PixelRect* box);

  SDL_Renderer* mRenderer = nullptr;
  SDL_Surface* mSurface = nullptr;  // offscreen target, owned
  bool mVsync = false, mAccelerated = false;
  std::string mName;
  Uploads mTextures;
  std::vector<SDL_Texture*> mSpares;
  size_t mUploadedBytes = 0;
  size_t mUploadBudget = kDefaultUploadBudget;
  uint64_t mFrame = 0;
  bool mClipped = false;
  Vec2 mOutput;  // the target's size in the Draw under way
  StillBackground mBackground;
  SDL_Texture* mPicture = nullptr;  // the still background at the screen's size, drawn once
  int mPictureWidth = 0, mPictureHeight = 0;
  size_t mPictureBytes = 0;
  int mPictureIdle = 0;
  int mRunsFromPicture = 0;  // in the last Draw
  bool mPictureFailed = false;
  DrawList mList;
  HiddenFill mHidden;  // the frame's opaque rectangles
  bool mLeaveOutHidden = true;
  bool mHide = false;  // for the runs being drawn
  std::vector<SDL_Rect> mCopyPieces;
  std::vector<SDL_Vertex> mCutVertices;  // a run less what they hide
  std::vector<int> mCutIndices;
  int mDrawCalls = 0, mTriangles = 0;
  double mBuildSeconds = 0;
};

}  // namespace engine
