#include "engine/media/texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"
#include "engine/media/alpha_facts.h"
#include "engine/media/png_rows.h"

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

void Texture::ScanAlpha() const {
  if (mScannedRevision == mRevision) return;
  Reload();
  mOpaque = true;
  mVisible = {mWidth, mHeight, 0, 0};
  for (int y = 0; y < mHeight; ++y) {
    const uint8_t* row = mRgba.data() + static_cast<size_t>(y) * mWidth * 4;
    int first = -1, last = -1;
    for (int x = 0; x < mWidth; ++x) {
      uint8_t a = row[x * 4 + 3];
      mOpaque = mOpaque && a == 255;
      if (a == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    mVisible = {std::min(mVisible.x0, first), std::min(mVisible.y0, y), std::max(mVisible.x1, last + 1), y + 1};
  }
  if (mVisible.empty()) mVisible = {};
  mScannedRevision = mRevision;
}

bool Texture::opaque() const {
  ScanAlpha();
  return mOpaque;
}

Texture::Bounds Texture::visibleBounds() const {
  ScanAlpha();
  return mVisible;
}

namespace {

// Straight RGBA rows of a loaded picture (the surface is freed); false when there is none.
bool PixelsOf(SDL_Surface* loaded, int& w, int& h, std::vector<uint8_t>& px) {
  if (!loaded) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return false;
  w = s->w;
  h = s->h;
  px.assign(static_cast<size_t>(s->w) * s->h * 4, 0);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(px.data() + static_cast<size_t>(y) * s->w * 4,
                static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

// Width and height from a PNG file's header, whether its colour type leaves no room for
// transparency (grey or RGB without a tRNS chunk), and the alpha facts the asset build wrote
// into it, if any; false for anything but a PNG.
bool PngHeader(const std::filesystem::path& file, int& w, int& h, bool& opaque, bool& hasFacts, AlphaFacts& facts) {
  hasFacts = false;
  std::ifstream in(file, std::ios::binary);
  unsigned char b[33];
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
  auto be = [](const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
  };
  uint32_t pw = be(b + 16), ph = be(b + 20);
  if (pw == 0 || ph == 0 || pw > 16384 || ph > 16384) return false;
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  const unsigned char colourType = b[25];
  opaque = colourType == 0 || colourType == 2;
  // A tRNS chunk and the facts come before the first IDAT; walk the chunk headers up to it.
  unsigned char c[8];
  while (in.read(reinterpret_cast<char*>(c), sizeof c)) {
    if (std::memcmp(c + 4, "IDAT", 4) == 0) break;
    if (std::memcmp(c + 4, "tRNS", 4) == 0) opaque = false;
    const uint32_t length = be(c);
    if (std::memcmp(c + 4, kAlphaFactsChunk, 4) == 0 && length == kAlphaFactsSize) {
      unsigned char data[4 + kAlphaFactsSize + 4];  // type, data, CRC
      std::memcpy(data, c + 4, 4);
      if (!in.read(reinterpret_cast<char*>(data + 4), kAlphaFactsSize + 4)) break;
      hasFacts = be(data + 4 + kAlphaFactsSize) == crc32(0, data, 4 + kAlphaFactsSize) &&
                 ParseAlphaFacts(data + 4, kAlphaFactsSize, w, h, facts);
      continue;
    }
    in.seekg(static_cast<std::streamoff>(length) + 4, std::ios::cur);
  }
  if (!in) {  // cut short: let the pixels tell
    opaque = false;
    hasFacts = false;
  }
  return true;
}

SDL_Surface* LoadEncoded(const std::string& bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return rw ? IMG_Load_RW(rw, 1) : nullptr;
}

}  // namespace

bool Texture::Decode(std::vector<uint8_t>& out) const {
  int w = 0, h = 0;
  SDL_Surface* s = mEncoded ? LoadEncoded(*mEncoded) : IMG_Load(mFile.c_str());
  return PixelsOf(s, w, h, out) && w == mWidth && h == mHeight;
}

bool Texture::DecodeRows(const RowSink& sink) const {
  switch (ReadPngRows(mFile, mEncoded.get(), mWidth, mHeight, sink)) {
    case PngRowsResult::kDone:
      return true;
    case PngRowsResult::kDamaged: {
      // Rows already went out: overwrite them all, as a whole decode would have.
      Log::Error("Unreadable picture " + (mEncoded ? std::string("(downloaded)") : mFile.string()));
      std::vector<uint8_t> blank(static_cast<size_t>(mWidth) * mHeight * 4, 0);
      sink(0, mHeight, blank.data());
      return true;
    }
    case PngRowsResult::kNotPlain:
      break;
  }
  SDL_Surface* s = mEncoded ? LoadEncoded(*mEncoded) : IMG_Load(mFile.c_str());
  if (!s) return false;
  if (s->w != mWidth || s->h != mHeight) {
    SDL_FreeSurface(s);
    return false;
  }
  const Uint32 format = s->format->format;
  if (SDL_ISPIXELFORMAT_INDEXED(format) || SDL_ISPIXELFORMAT_FOURCC(format) || SDL_HasColorKey(s)) {
    // Palettes and colour keys take SDL's whole-surface conversion.
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!PixelsOf(s, w, h, px)) return false;
    sink(0, h, px.data());
    return true;
  }
  SDL_LockSurface(s);
  const auto* src = static_cast<const uint8_t*>(s->pixels);
  if (format == SDL_PIXELFORMAT_RGBA32 && s->pitch == mWidth * 4) {
    sink(0, mHeight, src);
  } else {
    // Converted a band at a time: the decoded file is the only whole copy.
    constexpr int kBand = 64;
    std::vector<uint8_t> band(static_cast<size_t>(mWidth) * kBand * 4);
    for (int y = 0; y < mHeight; y += kBand) {
      int n = std::min(kBand, mHeight - y);
      SDL_ConvertPixels(mWidth, n, format, src + static_cast<size_t>(y) * s->pitch, s->pitch,
                        SDL_PIXELFORMAT_RGBA32, band.data(), mWidth * 4);
      sink(y, n, band.data());
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

void Texture::ReadRows(const RowSink& sink) const {
  if (!mResident && DecodeRows(sink)) return;
  sink(0, mHeight, rgba().data());  // resident, or unreadable (logged, blank)
}

void Texture::Reload() const {
  if (mResident) return;
  if (!Decode(mRgba)) {
    // A damaged file (or one changed under us): better a blank picture than a crash.
    Log::Error("Unreadable picture " + (mEncoded ? std::string("(downloaded)") : mFile.string()));
    mRgba.assign(static_cast<size_t>(mWidth) * mHeight * 4, 0);
  }
  mResident = true;
}

const std::vector<uint8_t>& Texture::rgba() const {
  Reload();
  return mRgba;
}

std::vector<uint8_t>& Texture::mutableRgba() {
  Reload();
  mFile.clear();
  mEncoded.reset();
  mAlpha.clear();
  ++mRevision;
  return mRgba;
}

void Texture::ReleasePixels() const {
  if (!mResident || (mFile.empty() && !mEncoded)) return;
  std::vector<uint8_t>().swap(mRgba);
  mResident = false;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file) {
  int w = 0, h = 0;
  bool opaque = false;
  bool hasFacts = false;
  AlphaFacts facts;
  if (PngHeader(file, w, h, opaque, hasFacts, facts)) {
    // Decoded on first use (a draw, a hit test, an outline); a screen that is never drawn
    // (headless runs) never holds the pixels.
    auto t = FromRgba(1, 1, {});
    t->mWidth = w;
    t->mHeight = h;
    t->mFile = file;
    t->ReleasePixels();
    if (hasFacts) {  // scanned when the asset was built
      t->mOpaque = facts.opaque;
      t->mVisible = facts.visible;
      t->mScannedRevision = t->mRevision;
    } else if (opaque) {  // known without decoding: no alpha in the file
      t->mOpaque = true;
      t->mVisible = {0, 0, w, h};
      t->mScannedRevision = t->mRevision;
    }
    return t;
  }
  std::vector<uint8_t> px;
  if (!PixelsOf(IMG_Load(file.c_str()), w, h, px)) return nullptr;
  auto t = FromRgba(w, h, std::move(px));
  if (!t) return nullptr;
  t->mFile = file;
  t->opaque();  // known from now on without the pixels
  t->ReleasePixels();
  return t;
}

std::shared_ptr<Texture> Texture::LoadBytes(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  if (!PixelsOf(LoadEncoded(bytes), w, h, px)) return nullptr;
  auto t = FromRgba(w, h, std::move(px));
  if (!t) return nullptr;
  t->mEncoded = std::make_shared<const std::string>(bytes);
  t->opaque();
  t->ReleasePixels();
  return t;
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
  size_t i = static_cast<size_t>(y) * mWidth + x;
  if (mResident) return mRgba[i * 4 + 3];
  if (mAlpha.empty()) {
    // Hit tests need the alpha alone: a quarter of the pixels' size.
    Reload();
    mAlpha.resize(static_cast<size_t>(mWidth) * mHeight);
    for (size_t k = 0; k < mAlpha.size(); ++k) mAlpha[k] = mRgba[k * 4 + 3];
    ReleasePixels();
  }
  return mAlpha[i];
}

}  // namespace engine
