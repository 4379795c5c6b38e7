// picture_alpha_facts FILE.png...: scans each picture's alpha as the engine does before a first
// draw and writes what it found into the file, so the game need not decode it for that.
#include <cstdio>
#include <string>

#include "engine/media/alpha_facts.h"
#include "engine/media/texture.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.png...\n", argv[0]);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    auto loaded = engine::Texture::LoadFile(argv[i]);
    if (!loaded) {
      std::fprintf(stderr, "%s: unreadable picture\n", argv[i]);
      return 1;
    }
    // A copy of the pixels alone: facts already in the file do not answer for themselves.
    auto pixels = engine::Texture::FromRgba(loaded->width(), loaded->height(), loaded->rgba());
    engine::AlphaFacts facts{pixels->opaque(), pixels->visibleBounds()};
    std::string error;
    if (!engine::WriteAlphaFacts(argv[i], facts, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
