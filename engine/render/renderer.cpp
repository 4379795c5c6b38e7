#include "engine/render/renderer.h"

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
  for (auto& [id, u] : mTextures) SDL_DestroyTexture(u.texture);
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
  if (u.texture && u.revision == t->revision()) return u.texture;
  if (u.texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(u.texture, nullptr, nullptr, &w, &h);
    if (w != t->width() || h != t->height()) {
      SDL_DestroyTexture(u.texture);
      u.texture = nullptr;
    }
  }
  if (!u.texture) {
    u.texture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->width(), t->height());
    if (!u.texture) {
      Log::Error(std::string("Cannot upload a texture: ") + SDL_GetError());
      mTextures.erase(t->id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
  }
  SDL_UpdateTexture(u.texture, nullptr, t->rgba().data(), t->width() * 4);
  t->ReleasePixels();  // the renderer has its copy; a picture from a file can be read again
  u.source = t;
  u.revision = t->revision();
  return u.texture;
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
  auto byte = [](float v) { return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); };
  if (!list.coversTarget()) {
    SDL_SetRenderDrawColor(mRenderer, byte(clear.r), byte(clear.g), byte(clear.b), byte(clear.a));
    SDL_RenderClear(mRenderer);
  }
  mDrawCalls = 0;
  mTriangles = list.triangleCount();
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  for (const auto& run : list.runs()) {
    if (run.indexCount == 0) continue;
    SDL_Texture* tex = nullptr;
    if (run.texture) {
      tex = Upload(run.texture);
      if (!tex) continue;
    }
    // Opaque pixels come out the same unblended, and cost a read of the target less.
    SDL_BlendMode mode = run.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (tex)
      SDL_SetTextureBlendMode(tex, mode);
    else
      SDL_SetRenderDrawBlendMode(mRenderer, mode);
    if (SDL_RenderGeometry(mRenderer, tex, verts.data() + run.firstVertex, run.vertexCount, idx.data() + run.firstIndex,
                           run.indexCount) == 0)
      ++mDrawCalls;
  }
  SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
  // Uploads of textures that are gone.
  for (auto it = mTextures.begin(); it != mTextures.end();) {
    if (it->second.source.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = mTextures.erase(it);
    } else {
      ++it;
    }
  }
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
