#pragma once
// What a picture's alpha says (opaque or not, where anything shows), worked out once when the
// assets are built and kept in the PNG itself, in a private chunk right after the header:
// a picture is then not decoded before its first draw only to learn how to draw it.
// Chunk "wsAF" (ancillary, private, not safe to copy: an editor that changes the pixels drops
// it): one byte opaque (0 or 1), then x0, y0, x1, y1 as big-endian 32-bit numbers.
#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/media/texture.h"

namespace engine {

struct AlphaFacts {
  bool opaque = false;
  Texture::Bounds visible;  // empty bounds are all zero, as Texture gives them
};

inline constexpr char kAlphaFactsChunk[] = "wsAF";
inline constexpr size_t kAlphaFactsSize = 17;

// The facts in a chunk's data, for a picture of width x height; false when the data is not
// well formed (size, flag, bounds outside the picture).
bool ParseAlphaFacts(const unsigned char* data, size_t size, int width, int height, AlphaFacts& out);

// Writes the PNG `file` again with `facts` right after its header chunk (replacing facts it
// had); the pixels' bytes are not touched. False, with `error`, when it is not a PNG or cannot
// be written.
bool WriteAlphaFacts(const std::filesystem::path& file, const AlphaFacts& facts, std::string& error);

}  // namespace engine
