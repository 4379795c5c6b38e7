#include "engine/media/font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {
namespace {

// Opened faces of the current engine. SDL_ttf is initialised with the first face and shut
// down with the engine, after every face it opened is closed.
struct FontCache {
  FontCache() { mInit = TTF_WasInit() > 0 || TTF_Init() == 0; }
  ~FontCache() {
    faces.clear();
    if (mInit) TTF_Quit();
  }
  bool mInit = false;
  // By name, then by size * 4 + style bits; looked up on every measure, so no copies.
  struct Face {
    FontPtr font;
    uint64_t used = 0;  // the look-up count at its last use
  };
  std::map<std::string, std::map<int, Face>, std::less<>> faces;
  uint64_t lookups = 0;
  size_t count = 0;
  // Best fit tries many sizes; the faces nobody else holds go, least recently used first,
  // once there are more than this (each keeps FreeType's glyph cache).
  static constexpr size_t kMaxFaces = 32;
  void Trim() {
    while (count > kMaxFaces) {
      std::map<int, Face>* oldestMap = nullptr;
      std::map<int, Face>::iterator oldest;
      for (auto& [n, bySize] : faces)
        for (auto it = bySize.begin(); it != bySize.end(); ++it)
          if (it->second.font.use_count() == 1 && (!oldestMap || it->second.used < oldest->second.used)) {
            oldestMap = &bySize;
            oldest = it;
          }
      if (!oldestMap) return;  // every face is in use
      oldestMap->erase(oldest);
      --count;
    }
  }
  std::map<std::string, bool> missingLogged;
};

std::string StripTtf(const std::string& name) {
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ttf") == 0) return name.substr(0, name.size() - 4);
  return name;
}

const char* StyleSuffix(int bits) {
  switch (bits & 3) {
    case kFontBold: return "-Bold";
    case kFontItalic: return "-Italic";
    case kFontBold | kFontItalic: return "-BoldItalic";
    default: return "";
  }
}

std::optional<std::filesystem::path> FindFace(const std::string& base, int bits) {
  if (auto p = Resources::Find("Fonts/" + base + StyleSuffix(bits), {".ttf"})) return p;
  // Without the built assets (a test pointing the resources elsewhere) the system's
  // metric-compatible face still serves the built-in font.
  if (base == "Arial") {
    static const char* files[] = {"Regular", "Bold", "Italic", "BoldItalic"};
    std::filesystem::path p = std::string("/usr/share/fonts/truetype/liberation/LiberationSans-") +
                              files[bits & 3] + ".ttf";
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

}  // namespace

FontPtr Font::Get(const std::string& name, int pixelSize, int styleBits) {
  auto& cache = Engine::Get().Service<FontCache>();
  if (!cache.mInit) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 1000);
  styleBits &= 3;
  const int key = pixelSize * 4 + styleBits;
  ++cache.lookups;
  auto byName = cache.faces.find(name);
  if (byName != cache.faces.end())
    if (auto it = byName->second.find(key); it != byName->second.end()) {
      it->second.used = cache.lookups;
      return it->second.font;
    }

  std::string base = StripTtf(name);
  int synthetic = 0;
  auto file = FindFace(base, styleBits);
  if (!file && styleBits) {
    file = FindFace(base, 0);
    synthetic = styleBits;
  }
  if (!file) {
    if (!cache.missingLogged[name]) {
      cache.missingLogged[name] = true;
      Log::Error("Font not found " + name);
    }
    return nullptr;
  }
  TTF_Font* f = TTF_OpenFont(file->c_str(), pixelSize);
  if (!f) {
    Log::Error("Unreadable font " + file->string());
    return nullptr;
  }
  int ttfStyle = TTF_STYLE_NORMAL;
  if (synthetic & kFontBold) ttfStyle |= TTF_STYLE_BOLD;
  if (synthetic & kFontItalic) ttfStyle |= TTF_STYLE_ITALIC;
  TTF_SetFontStyle(f, ttfStyle);
  FontPtr font(new Font(f, pixelSize));
  cache.faces[name][key] = {font, cache.lookups};
  ++cache.count;
  cache.Trim();
  return font;
}

Font::~Font() {
  if (mFont && TTF_WasInit()) TTF_CloseFont(mFont);
}

int Font::ascent() const { return TTF_FontAscent(mFont); }
int Font::descent() const { return TTF_FontDescent(mFont); }
int Font::height() const { return TTF_FontHeight(mFont); }
int Font::lineSkip() const { return TTF_FontLineSkip(mFont); }

int Font::Measure(const std::string& utf8) const {
  if (utf8.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(mFont, utf8.c_str(), &w, &h) != 0) return 0;
  return w;
}

void* Font::RenderWhite(const std::string& utf8) const {
  if (utf8.empty()) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(mFont, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return conv;
}

}  // namespace engine
