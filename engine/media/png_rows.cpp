/*
 * Decodes a PNG through one reused band of rows, passing each filled band to the caller's sink.
 * ReadPngRows owns the file, the libpng structs and the band, and releases them after Decode
 * returns, whether it finished or failed. Errors jump back to the setjmp in Decode, where rowsDone
 * tells whether the sink has already received rows.
 */
#include "engine/media/png_rows.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

struct MemoryReader {
  const std::string* bytes;
  size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below never reads past the end.
  if (r->at + n > r->bytes->size()) png_error(png, "truncated");
  std::memcpy(out, r->bytes->data() + r->at, n);
  r->at += n;
}

// Failures are reported by the caller; libpng's own messages would only go to stderr.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Warn(png_structp, png_const_charp) {}

constexpr int kBand = 64;

// The libpng part, kept free of C++ objects with destructors: an error long-jumps out of it.
// `rowsDone` counts rows handed over so far.
PngRowsResult Decode(png_structp png, png_infop info, int width, int height, uint8_t* band,
                     const PngRowSink& sink, volatile int& rowsDone) {
  // Must be set before the libpng calls below, which may jump here. An error in row 10 falls
  // inside the first band, so it gives kNotPlain; one in row 70 gives kDamaged, as 64 rows are
  // out.
  if (setjmp(png_jmpbuf(png))) return rowsDone > 0 ? PngRowsResult::kDamaged : PngRowsResult::kNotPlain;
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  if (static_cast<int>(w) != width || static_cast<int>(h) != height || depth != 8 ||
      interlace != PNG_INTERLACE_NONE || png_get_valid(png, info, PNG_INFO_tRNS) ||
      (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA))
    return PngRowsResult::kNotPlain;
  // RGB rows get an opaque alpha byte, so both colour types fill 4 bytes a pixel, as stride
  // assumes.
  if (colour == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; y += kBand) {
    // The last band may be shorter: a height of 150 gives bands of 64, 64 and 22 rows.
    int n = std::min(kBand, height - y);
    for (int k = 0; k < n; ++k) png_read_row(png, band + k * stride, nullptr);
    sink(y, n, band);
    rowsDone = y + n;
  }
  return PngRowsResult::kDone;
}

}  // namespace

PngRowsResult ReadPngRows(const std::filesystem::path& file, const std::string* encoded, int width,
                          int height, const PngRowSink& sink) {
  if (width <= 0 || height <= 0) return PngRowsResult::kNotPlain;
  FILE* f = nullptr;
  if (!encoded && !(f = std::fopen(file.c_str(), "rb"))) return PngRowsResult::kNotPlain;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Warn);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  PngRowsResult result = PngRowsResult::kNotPlain;
  if (info) {
    MemoryReader reader{encoded};
    if (encoded)
      png_set_read_fn(png, &reader, ReadFromMemory);
    else
      png_init_io(png, f);
    // A picture 1000 pixels wide needs 256,000 bytes here, whatever its height.
    std::vector<uint8_t> band(static_cast<size_t>(width) * 4 * kBand);
    volatile int rowsDone = 0;
    result = Decode(png, info, width, height, band.data(), sink, rowsDone);
  }
  png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
  if (f) std::fclose(f);
  return result;
}

}  // namespace engine
