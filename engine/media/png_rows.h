#pragma once
// PNG pixels a band of rows at a time, straight from libpng: a picture on its way to the GPU
// never exists whole in memory. Only the plain kinds are read this way (8-bit RGB or RGBA,
// not interlaced, no tRNS chunk): those whose pixels come out the same as SDL_image's.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

enum class PngRowsResult {
  kDone,      // every row was handed over
  kNotPlain,  // nothing was handed over: read it another way
  kDamaged,   // the data broke off; some rows may have been handed over
};

// Calls sink(firstRow, rowCount, rgba) for bands of tightly packed straight RGBA rows, top band
// first. `width` and `height` are what the picture must measure (else kNotPlain). Reads the
// file, or the encoded bytes when they are given.
using PngRowSink = std::function<void(int firstRow, int rowCount, const uint8_t* rgba)>;
PngRowsResult ReadPngRows(const std::filesystem::path& file, const std::string* encoded, int width,
                          int height, const PngRowSink& sink);

}  // namespace engine
