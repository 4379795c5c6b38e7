#include "engine/media/texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {

static uint64_t NextTextureId() {
  static uint64_t next = 1;
  return next++;
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : mWidth(width), mHeight(height), mRgba(std::move(rgba)), mId(NextTextureId()) {
  mRgba.resize(static_cast<size_t>(width) * height * 4);
}

std::shared_ptr<Texture> Texture::FromRgba(int width, int height, std::vector<uint8_t> rgba) {
  if (width <= 0 || height <= 0) return nullptr;
  return std::make_shared<Texture>(width, height, std::move(rgba));
}

static std::shared_ptr<Texture> FromSurface(SDL_Surface* loaded) {
  if (!loaded) return nullptr;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return nullptr;
  std::vector<uint8_t> px(static_cast<size_t>(s->w) * s->h * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(px.data() + static_cast<size_t>(y) * s->w * 4,
                static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_UnlockSurface(s);
  auto t = Texture::FromRgba(s->w, s->h, std::move(px));
  SDL_FreeSurface(s);
  return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file) {
  return FromSurface(IMG_Load(file.c_str()));
}

std::shared_ptr<Texture> Texture::LoadBytes(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return FromSurface(IMG_Load_RW(rw, 1));
}

static SDL_Surface* ToSurface(const Texture& t) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, t.width(), t.height(), 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  for (int y = 0; y < t.height(); ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                t.rgba().data() + static_cast<size_t>(y) * t.width() * 4, static_cast<size_t>(t.width()) * 4);
  SDL_UnlockSurface(s);
  return s;
}

bool Texture::SavePng(const std::filesystem::path& file) const {
  SDL_Surface* s = ToSurface(*this);
  if (!s) return false;
  bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  SDL_FreeSurface(s);
  if (!ok) Log::Error("Cannot save " + file.string());
  return ok;
}

std::string Texture::EncodePng() const {
  SDL_Surface* s = ToSurface(*this);
  if (!s) return {};
  std::string out;
  // SDL_image writes PNG to an RWops; a growing memory stream collects it.
  struct Sink {
    static Sint64 Size(SDL_RWops*) { return -1; }
    static Sint64 Seek(SDL_RWops*, Sint64, int) { return -1; }
    static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    static size_t Write(SDL_RWops* ctx, const void* p, size_t size, size_t n) {
      static_cast<std::string*>(ctx->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
      return n;
    }
    static int Close(SDL_RWops* ctx) {
      SDL_FreeRW(ctx);
      return 0;
    }
  };
  SDL_RWops* rw = SDL_AllocRW();
  rw->size = Sink::Size;
  rw->seek = Sink::Seek;
  rw->read = Sink::Read;
  rw->write = Sink::Write;
  rw->close = Sink::Close;
  rw->hidden.unknown.data1 = &out;
  bool ok = IMG_SavePNG_RW(s, rw, 1) == 0;
  SDL_FreeSurface(s);
  return ok ? out : std::string();
}

uint8_t Texture::AlphaAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return 0;
  return mRgba[(static_cast<size_t>(y) * mWidth + x) * 4 + 3];
}

}  // namespace engine
