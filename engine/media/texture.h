#pragma once
// A picture in memory: RGBA pixels, straight alpha, row 0 at the top. The renderer uploads it
// to the GPU on first draw and again whenever revision() changes.
#include <cstdint>
#include <filesystem>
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
  const std::vector<uint8_t>& rgba() const { return mRgba; }
  std::vector<uint8_t>& mutableRgba() { ++mRevision; return mRgba; }
  uint64_t id() const { return mId; }
  uint64_t revision() const { return mRevision; }
  uint8_t AlphaAt(int x, int y) const;  // 0 outside

 private:
  int mWidth, mHeight;
  std::vector<uint8_t> mRgba;
  uint64_t mId;
  uint64_t mRevision = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
