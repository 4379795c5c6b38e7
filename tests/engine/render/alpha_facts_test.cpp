// Alpha facts kept in a PNG: read with the header instead of decoding the picture, the same as
// a scan of its pixels, ignored when they do not hold; every built picture carries them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/media/alpha_facts.h"
#include "engine/media/texture.h"

using namespace engine;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before it
// is loaded again.
void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// What a scan of the pixels alone says.
AlphaFacts Scan(const Texture& t) {
  // A texture made from bare pixels has no file to take facts from. Asking t for its rgba() needs
  // the decoded picture, so callers check pixelsResident() first.
  auto pixels = Texture::FromRgba(t.width(), t.height(), t.rgba());
  return {pixels->opaque(), pixels->visibleBounds()};
}

void ExpectSame(const AlphaFacts& a, const AlphaFacts& b, const std::string& what) {
  EXPECT_EQ(a.opaque, b.opaque) << what;
  EXPECT_EQ(a.visible.x0, b.visible.x0) << what;
  EXPECT_EQ(a.visible.y0, b.visible.y0) << what;
  EXPECT_EQ(a.visible.x1, b.visible.x1) << what;
  EXPECT_EQ(a.visible.y1, b.visible.y1) << what;
}

class AlphaFactsTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    // mkdtemp writes the name it made over the X's, so it needs a string it may change, and it
    // gives null when it fails.
    std::string tmpl = (std::filesystem::temp_directory_path() / "woodspin-facts-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // A 6 x 5 picture whose alpha is `alpha(x, y)`, with its facts written in.
  template <class Alpha>
  std::filesystem::path Picture(const std::string& name, Alpha alpha, std::vector<uint8_t>* pixels = nullptr) {
    std::vector<uint8_t> px(6 * 5 * 4);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        uint8_t* p = &px[(y * 6 + x) * 4];
        p[0] = static_cast<uint8_t>(40 * x);
        p[1] = static_cast<uint8_t>(50 * y);
        p[2] = 7;
        p[3] = alpha(x, y);
      }
    // Copied here because px is moved into the texture below.
    if (pixels) *pixels = px;
    auto file = dir / name;
    EXPECT_TRUE(Texture::FromRgba(6, 5, std::move(px))->SavePng(file));
    std::string error;
    EXPECT_TRUE(WriteAlphaFacts(file, Scan(*Texture::LoadFile(file)), error)) << error;
    return file;
  }
};

TEST_F(AlphaFactsTest, FactsInAPictureAreReadWithItsHeaderAndSayWhatAScanSays) {
  struct Case {
    const char* name;
    uint8_t (*alpha)(int x, int y);
  };
  // "sparse" has alpha 1 at (2, 1) and 255 at (4, 3): the faintest pixel counts as visible, and
  // with the far edges exclusive the bounds are 2, 1 to 5, 4. One pixel of 254 is enough to make a
  // picture not opaque.
  const Case cases[] = {
      {"sparse", [](int x, int y) -> uint8_t { return (x == 2 && y == 1) ? 1 : (x == 4 && y == 3) ? 255 : 0; }},
      {"opaque", [](int, int) -> uint8_t { return 255; }},
      {"almost opaque", [](int x, int y) -> uint8_t { return x == 5 && y == 4 ? 254 : 255; }},
      {"clear", [](int, int) -> uint8_t { return 0; }},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> pixels;
    auto file = Picture(std::string(c.name) + ".png", c.alpha, &pixels);
    std::string error;
    // Written twice: the second replaces the first.
    ASSERT_TRUE(WriteAlphaFacts(file, Scan(*Texture::LoadFile(file)), error)) << error;
    const std::string bytes = ReadAll(file);
    // A second chunk would put the last hit behind the first.
    EXPECT_EQ(bytes.find(kAlphaFactsChunk), bytes.rfind(kAlphaFactsChunk)) << c.name;
    auto t = Texture::LoadFile(file);
    ASSERT_TRUE(t) << c.name;
    // Read and checked before Scan and rgba(), which need the pixels and would make them resident.
    AlphaFacts read{t->opaque(), t->visibleBounds()};
    EXPECT_FALSE(t->pixelsResident()) << c.name << ": decoded to learn its alpha";
    ExpectSame(read, Scan(*t), c.name);
    EXPECT_EQ(t->rgba(), pixels) << c.name << ": the pixels changed";
  }
}

TEST_F(AlphaFactsTest, FactsThatDoNotHoldAreLeftAndThePixelsTell) {
  // Offsets in the file: the facts chunk follows the signature and IHDR (33 bytes).
  constexpr size_t kData = 33 + 8, kCrc = kData + kAlphaFactsSize;
  // A PNG chunk is length, type, data and checksum. The checksum covers type and data but not the
  // length, so it starts 4 bytes into the chunk, and it is stored high byte first. Signing again
  // lets a changed fact get past the checksum, to be judged by its value.
  auto resign = [](std::string& b) {
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(b.data() + 33 + 4), 4 + kAlphaFactsSize);
    for (int i = 0; i < 4; ++i) b[kCrc + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
  };
  auto setBe = [](std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
  };
  struct Case {
    const char* name;
    void (*damage)(std::string& bytes, decltype(resign)&, decltype(setBe)&);
  };
  // The flag is at kData and the bounds follow from kData + 1, four bytes each. Undamaged they are
  // 1, 0 to 6, 3: a 7 at + 9 puts x1 past the width of 6, and a 4 at + 5 puts y0 beyond y1 = 3.
  // Only the first case leaves the checksum wrong.
  const Case cases[] = {
      {"a wrong checksum", [](std::string& b, auto&, auto&) { b[kCrc] ^= 0x55; }},
      {"bounds past the edge", [](std::string& b, auto& sign, auto& set) { set(b, kData + 9, 7); sign(b); }},
      {"bounds the wrong way round", [](std::string& b, auto& sign, auto& set) { set(b, kData + 5, 4); sign(b); }},
      {"opaque but not everywhere", [](std::string& b, auto& sign, auto&) { b[kData] = 1; sign(b); }},
      {"a flag that is not one", [](std::string& b, auto& sign, auto&) { b[kData] = 2; sign(b); }},
  };
  for (const auto& c : cases) {
    auto file = Picture(std::string(c.name) + ".png", [](int x, int y) -> uint8_t { return x > 0 && y < 3 ? 9 : 0; });
    std::string bytes = ReadAll(file);
    // The damage goes to fixed offsets, so the chunk must be where they point.
    ASSERT_EQ(bytes.compare(33 + 4, 4, kAlphaFactsChunk), 0);
    c.damage(bytes, resign, setBe);
    WriteAll(file, bytes);
    auto t = Texture::LoadFile(file);
    ASSERT_TRUE(t) << c.name;
    AlphaFacts read{t->opaque(), t->visibleBounds()};
    // Bad facts do not fail the load: the picture is decoded and its pixels give the right answer.
    EXPECT_TRUE(t->pixelsResident()) << c.name << ": the facts were taken";
    ExpectSame(read, AlphaFacts{false, {1, 0, 6, 3}}, c.name);
  }
}

TEST_F(AlphaFactsTest, EveryBuiltPictureCarriesFactsThatHold) {
  int pictures = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(WOODSPIN_ASSET_DIR_FOR_TESTS)) {
    if (e.path().extension() != ".png") continue;
    ++pictures;
    const std::string bytes = ReadAll(e.path());
    EXPECT_EQ(bytes.compare(33 + 4, 4, kAlphaFactsChunk), 0) << e.path() << " has no facts";
    auto t = Texture::LoadFile(e.path());
    ASSERT_TRUE(t) << e.path();
    AlphaFacts read{t->opaque(), t->visibleBounds()};
    EXPECT_FALSE(t->pixelsResident()) << e.path();
    ExpectSame(read, Scan(*t), e.path().string());
  }
  // Without this an asset folder with no pictures would pass.
  EXPECT_GT(pictures, 0);
}

}  // namespace
