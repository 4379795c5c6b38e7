#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif


#include "engine/core/log.h"
#include "engine/render/scene_drawer.h"
#include "engine/ui/canvas.h"

namespace engine {

Renderer::Renderer(SDL_Renderer* r, SDL_Surface* target) : mRenderer(r), mSurface(target) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0) {
    mVsync = info.flags & SDL_RENDERER_PRESENTVSYNC;
    mAccelerated = info.flags & SDL_RENDERER_ACCELERATED;
    mName = info.name ? info.name : "";
  }
  mList.SetSoftwareRaster(!mAccelerated);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

std::unique_ptr<Renderer> Renderer::Offscreen(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(std::string("Cannot create an offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    Log::Error(std::string("Cannot create the software renderer: ") + SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  return std::unique_ptr<Renderer>(new Renderer(r, s));
}

std::unique_ptr<Renderer> Renderer::ForWindow(SDL_Window* window, bool vsync, bool acceleratedOnly) {
#ifdef __GLIBC__
  // Pictures come and go as blocks of megabytes (a software GL driver's copies, decoded
  // rows). Left to itself malloc raises its mmap threshold after the first such block is
  // freed and keeps the later ones in its heap, resident after they are freed; a fixed
  // threshold hands every block this big back to the system when it goes.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Renderer* r = nullptr;
  if (vsync) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!r && !acceleratedOnly) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<Renderer>(new Renderer(r, nullptr));
}

Renderer::~Renderer() {
  if (mPicture) SDL_DestroyTexture(mPicture);
  for (auto& [id, u] : mTextures)
    if (u.texture) SDL_DestroyTexture(u.texture);
  DropSpares();
  if (mRenderer) SDL_DestroyRenderer(mRenderer);
  if (mSurface) SDL_FreeSurface(mSurface);
}

Vec2 Renderer::OutputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(mRenderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

SDL_Texture* Renderer::Upload(const TexturePtr& t) {
  auto& u = mTextures[t->id()];
  u.drawnInFrame = mFrame;
  if (u.texture && u.revision == t->revision()) return u.texture;
  if (u.texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(u.texture, nullptr, nullptr, &w, &h);
    if (w != t->width() || h != t->height()) {
      mSpares.push_back(u.texture);
      u.texture = nullptr;
      mUploadedBytes -= u.bytes;
      u.bytes = 0;
    }
  }
  if (!u.texture) u.texture = TakeSpare(t->width(), t->height());
  if (!u.texture) {
    u.texture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->width(), t->height());
    if (!u.texture) {
      Log::Error(std::string("Cannot upload a texture: ") + SDL_GetError());
      mTextures.erase(t->id());
      return nullptr;
    }
  }
  if (u.bytes == 0) {
    u.bytes = static_cast<size_t>(t->width()) * t->height() * 4;
    mUploadedBytes += u.bytes;
  }
  SDL_Texture* gpu = u.texture;
  t->ReadRows([gpu, w = t->width()](int y, int n, const uint8_t* px) {
    SDL_Rect band{0, y, w, n};
    SDL_UpdateTexture(gpu, &band, px, w * 4);
  });
  t->ReleasePixels();  // the renderer has its copy; a picture from a file can be read again
  u.source = t;
  u.revision = t->revision();
  return u.texture;
}

Renderer::Uploads::iterator Renderer::Forget(Uploads::iterator it) {
  if (it->second.texture) mSpares.push_back(it->second.texture);
  mUploadedBytes -= it->second.bytes;
  return mTextures.erase(it);
}

SDL_Texture* Renderer::TakeSpare(int width, int height) {
  for (auto it = mSpares.begin(); it != mSpares.end(); ++it) {
    int w = 0, h = 0;
    SDL_QueryTexture(*it, nullptr, nullptr, &w, &h);
    if (w == width && h == height) {
      SDL_Texture* t = *it;
      mSpares.erase(it);
      return t;
    }
  }
  return nullptr;
}

void Renderer::DropSpares() {
  for (SDL_Texture* t : mSpares) SDL_DestroyTexture(t);
  mSpares.clear();
}

void Renderer::MakeRoomFor(const DrawList& list, int firstRun) {
  ++mFrame;
  for (auto it = mTextures.begin(); it != mTextures.end();)
    it = it->second.source.expired() ? Forget(it) : std::next(it);
  size_t incoming = 0;
  std::vector<std::pair<int, int>> incomingSizes;
  const auto& runs = list.runs();
  for (size_t i = firstRun; i < runs.size(); ++i) {
    const auto& run = runs[i];
    if (!run.texture || run.indexCount == 0) continue;
    auto it = mTextures.find(run.texture->id());
    if (it == mTextures.end()) {
      incoming += static_cast<size_t>(run.texture->width()) * run.texture->height() * 4;
      incomingSizes.emplace_back(run.texture->width(), run.texture->height());
      mTextures[run.texture->id()].drawnInFrame = mFrame;  // counted once, uploaded below
    } else {
      it->second.drawnInFrame = mFrame;
    }
  }
  // The background's picture counts as drawn while it is kept, in use or not: a frame that
  // draws a new background (its upload and the picture side by side) keeps no more besides.
  incoming += mPictureBytes;
  if (mUploadedBytes + incoming > mUploadBudget) {
    // Least recently drawn first; whatever this frame draws stays.
    std::vector<std::pair<uint64_t, uint64_t>> idle;  // (last frame drawn, id)
    for (const auto& [id, u] : mTextures)
      if (u.texture && u.drawnInFrame != mFrame) idle.emplace_back(u.drawnInFrame, id);
    std::sort(idle.begin(), idle.end());
    for (const auto& [frame, id] : idle) {
      if (mUploadedBytes + incoming <= mUploadBudget) break;
      Forget(mTextures.find(id));
    }
  }
  // A let-go texture that no new picture of this frame can take goes before the uploads, not
  // beside them.
  for (auto it = mSpares.begin(); it != mSpares.end();) {
    int w = 0, h = 0;
    SDL_QueryTexture(*it, nullptr, nullptr, &w, &h);
    if (std::find(incomingSizes.begin(), incomingSizes.end(), std::make_pair(w, h)) != incomingSizes.end()) {
      ++it;
      continue;
    }
    SDL_DestroyTexture(*it);
    it = mSpares.erase(it);
  }
}

int Renderer::PlanBackground(const DrawList& list, bool& build) {
  build = false;
  if (!mAccelerated || mSurface || mPictureFailed) return 0;
  const int settled = mBackground.Settle(list);
  const int w = static_cast<int>(mOutput.x), h = static_cast<int>(mOutput.y);
  const bool sized = mPicture && mPictureWidth == w && mPictureHeight == h;
  int held = mBackground.Holds(list);
  if (held > 0 && !sized) {
    mBackground.Drop();  // the screen changed size under the same runs
    held = 0;
  }
  // What the picture holds serves until more has stayed over it (a window's dimming).
  if (held > 0 && held >= settled) {
    mPictureIdle = 0;
    return held;
  }
  if (settled == 0) {
    // A screen without a still background for a second: the picture's memory goes.
    if (mPicture && ++mPictureIdle > 60) DropPicture();
    return 0;
  }
  mPictureIdle = 0;
  if (!sized) {
    DropPicture();
    mPicture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!mPicture) {
      GiveUpPicture();
      return 0;
    }
    SDL_SetTextureBlendMode(mPicture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(mPicture, SDL_ScaleModeNearest);  // copied pixel for pixel
    mPictureWidth = w;
    mPictureHeight = h;
    mPictureBytes = static_cast<size_t>(w) * h * 4;
  }
  build = true;
  return settled;
}

void Renderer::GiveUpPicture() {
  // No drawing into textures here: the background is drawn every frame, as before.
  Log::Info(std::string("The background is scaled every frame: ") + SDL_GetError());
  mPictureFailed = true;
  DropPicture();
}

void Renderer::DropPicture() {
  if (mPicture) SDL_DestroyTexture(mPicture);
  mPicture = nullptr;
  mPictureWidth = mPictureHeight = 0;
  mPictureBytes = 0;
  mBackground.Drop();
}

void Renderer::DrawScene(Color clear) {
  Screen::SetSize(OutputSize());
  mList.SetTargetSize(OutputSize());
  Uint64 start = SDL_GetPerformanceCounter();
  SceneDrawer::Build(mList);
  mBuildSeconds = static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
  Draw(mList, clear);
}

void Renderer::Draw(const DrawList& list, Color clear) {
  mOutput = OutputSize();
  bool build = false;
  int fromPicture = PlanBackground(list, build);
  // While the picture holds the background, its upload is not drawn and may be let go.
  MakeRoomFor(list, build ? 0 : fromPicture);
  mDrawCalls = 0;
  mTriangles = list.triangleCount();
  const int runs = static_cast<int>(list.runs().size());
  if (build) {
    ClipTo(nullptr);
    if (SDL_SetRenderTarget(mRenderer, mPicture) == 0) {
      FindHiddenFill(list, 0, fromPicture);
      DrawRuns(list, 0, fromPicture);
      SDL_SetRenderTarget(mRenderer, nullptr);
      mBackground.Hold(list, fromPicture);
    } else {
      GiveUpPicture();
      fromPicture = 0;
    }
  }
  mRunsFromPicture = fromPicture;
  FindHiddenFill(list, fromPicture, runs);
  if (fromPicture > 0) {
    ClipTo(nullptr);
    CopyPicture();
  } else if (!list.coversTarget()) {
    auto byte = [](float v) { return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); };
    SDL_SetRenderDrawColor(mRenderer, byte(clear.r), byte(clear.g), byte(clear.b), byte(clear.a));
    SDL_RenderClear(mRenderer);
  }
  DrawRuns(list, fromPicture, runs);
  ClipTo(nullptr);
  SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
  DropSpares();
}

void Renderer::FindHiddenFill(const DrawList& list, int begin, int end) {
  // The runs of a picture are drawn apart from the rest: the picture may outlast what covers it.
  mHide = mLeaveOutHidden && mAccelerated && !mSurface;
  if (mHide) mHidden.Find(list, begin, end);
}

void Renderer::CopyPicture() {
  if (!mHide) {
    SDL_RenderCopy(mRenderer, mPicture, nullptr, nullptr);
    ++mDrawCalls;
    return;
  }
  // Pixel for pixel, so a piece copies exactly what the whole copy would have there; under an
  // opaque rectangle nothing needs copying.
  mHidden.Uncovered(mPictureWidth, mPictureHeight, 64, mCopyPieces);
  for (const SDL_Rect& piece : mCopyPieces)
    if (SDL_RenderCopy(mRenderer, mPicture, &piece, &piece) == 0) ++mDrawCalls;
}

void Renderer::DrawRuns(const DrawList& list, int begin, int end) {
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  for (int i = begin; i < end; ++i) {
    const auto& run = list.runs()[i];
    if (run.indexCount == 0) continue;
    SDL_Texture* tex = nullptr;
    if (run.texture) {
      tex = Upload(run.texture);
      if (!tex) continue;
    }
    // A picture's clear margins are left out: on a software GL driver every pixel costs.
    ClipTo(run.narrowed ? &run.changes : nullptr);
    // Opaque pixels come out the same unblended, and cost a read of the target less.
    SDL_BlendMode mode = run.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (tex)
      SDL_SetTextureBlendMode(tex, mode);
    else
      SDL_SetRenderDrawBlendMode(mRenderer, mode);
    // What an opaque rectangle drawn later hides is not blended first.
    const bool cut = mHide && mHidden.Cut(list, i, mCutVertices, mCutIndices);
    const SDL_Vertex* v = cut ? mCutVertices.data() : verts.data() + run.firstVertex;
    const int* x = cut ? mCutIndices.data() : idx.data() + run.firstIndex;
    const int vertexCount = cut ? static_cast<int>(mCutVertices.size()) : run.vertexCount;
    const int indexCount = cut ? static_cast<int>(mCutIndices.size()) : run.indexCount;
    if (indexCount > 0 && SDL_RenderGeometry(mRenderer, tex, v, vertexCount, x, indexCount) == 0) ++mDrawCalls;
  }
}

void Renderer::ClipTo(const PixelRect* box) {
  if (!box) {
    if (mClipped) SDL_RenderSetClipRect(mRenderer, nullptr);
    mClipped = false;
    return;
  }
  // Whole pixels holding every pixel centre in the box, and one more for rounding.
  SDL_Rect r;
  r.x = static_cast<int>(std::floor(std::max(box->x0, -1.0f))) - 1;
  r.y = static_cast<int>(std::floor(std::max(box->y0, -1.0f))) - 1;
  int x1 = static_cast<int>(std::ceil(std::min(box->x1, mOutput.x + 1))) + 1;
  int y1 = static_cast<int>(std::ceil(std::min(box->y1, mOutput.y + 1))) + 1;
  r.w = std::max(0, x1 - r.x);
  r.h = std::max(0, y1 - r.y);
  SDL_RenderSetClipRect(mRenderer, &r);
  mClipped = true;
}

TexturePtr Renderer::ReadPixels() const {
  Vec2 size = OutputSize();
  int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  if (w <= 0 || h <= 0) return nullptr;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
    Log::Error(std::string("Cannot read the frame: ") + SDL_GetError());
    return nullptr;
  }
  return Texture::FromRgba(w, h, std::move(px));
}

void Renderer::Present() {
  // Offscreen there is nothing to show, but the queued drawing must reach the surface.
  if (mSurface)
    SDL_RenderFlush(mRenderer);
  else
    SDL_RenderPresent(mRenderer);
}

}  // namespace engine
