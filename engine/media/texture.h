#pragma once
// A picture in memory: RGBA pixels, straight alpha, row 0 at the top. The renderer uploads it
// to the GPU on first draw and again whenever revision() changes.
// Pictures read from a file or from encoded bytes keep only that source between uses: their
// pixels are decoded again when something asks for them (an upload, rgba()), and the
// renderer lets them go once uploaded. Alpha look-ups keep an alpha plane alone.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
 public:
  Texture(int width, int height, std::vector<uint8_t> rgba);
  static std::shared_ptr<Texture> FromRgba(int width, int height, std::vector<uint8_t> rgba);
  // PNG (or any format SDL_image reads) from a file or from memory; null when unreadable.
  static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file);
  static std::shared_ptr<Texture> LoadBytes(const std::string& bytes);
  bool SavePng(const std::filesystem::path& file) const;
  std::string EncodePng() const;  // empty on failure

  int width() const { return mWidth; }
  int height() const { return mHeight; }
  // The pixels, decoded again first if they were let go.
  const std::vector<uint8_t>& rgba() const;
  // Pixels to change: from now on they stay in memory.
  std::vector<uint8_t>& mutableRgba();
  // Hands the pixels over in bands of whole rows (straight RGBA, tightly packed, top band
  // first). Pixels that were let go are decoded for it without being kept: a plain PNG a band
  // at a time, anything else from one decoded copy.
  using RowSink = std::function<void(int firstRow, int rowCount, const uint8_t* rgba)>;
  void ReadRows(const RowSink& sink) const;
  // Lets the pixels go when they can be decoded again from the picture's source.
  void ReleasePixels() const;
  bool pixelsResident() const { return mResident; }
  uint64_t id() const { return mId; }
  uint64_t revision() const { return mRevision; }
  uint8_t AlphaAt(int x, int y) const;  // 0 outside
  // Every pixel has alpha 255 (scanned once per revision).
  bool opaque() const;
  // The smallest rectangle of texels holding every pixel with alpha above 0: x0, y0 the
  // first column and row, x1, y1 one past the last (x0 == x1 when nothing shows). Scanned
  // with opaque(); the whole picture when it has no alpha.
  struct Bounds {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };
  Bounds visibleBounds() const;

 private:
  bool Decode(std::vector<uint8_t>& out) const;
  void ScanAlpha() const;  // opaque and visible bounds of this revision
  bool DecodeRows(const RowSink& sink) const;
  void Reload() const;

  int mWidth, mHeight;
  mutable std::vector<uint8_t> mRgba;
  mutable bool mResident = true;
  mutable std::vector<uint8_t> mAlpha;  // one byte a pixel, built while the pixels are let go
  std::filesystem::path mFile;                 // the source to decode again, if any
  std::shared_ptr<const std::string> mEncoded;
  uint64_t mId;
  uint64_t mRevision = 1;
  mutable uint64_t mScannedRevision = 0;
  mutable bool mOpaque = false;
  mutable Bounds mVisible;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
