// Pictures from files keep only their source between uses: decoded on demand, let go after
// an upload, an alpha plane alone for hit tests; pictures made in memory keep their pixels.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <stdlib.h>

#include "engine/media/texture.h"
#include "engine/render/renderer.h"
#include "tests/engine/render/scene_fixture.h"

using namespace engine;

namespace {

class TextureMemoryTest : public enginetest::SceneTest {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    SceneTest::SetUp();
    std::string tmpl = (std::filesystem::temp_directory_path() / "woodspin-texmem-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    dir = tmpl;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    SceneTest::TearDown();
  }
  // A 3 x 2 picture: opaque red left column, half-transparent elsewhere.
  std::filesystem::path WritePicture(const std::string& name, bool opaque = false) {
    std::vector<uint8_t> px(3 * 2 * 4);
    for (int i = 0; i < 6; ++i) {
      px[i * 4] = 200;
      px[i * 4 + 3] = (opaque || i % 3 == 0) ? 255 : 100;
    }
    auto p = dir / name;
    EXPECT_TRUE(Texture::FromRgba(3, 2, std::move(px))->SavePng(p));
    return p;
  }
  // A colour channel of noise: a picture that does not compress to nothing.
  static uint8_t Noise(int x, int y, int seed, int channel) {
    uint32_t v = (x * 73856093u) ^ (y * 19349663u) ^ (seed * 83492791u) ^ (channel * 2654435761u);
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return static_cast<uint8_t>(v ^ (v >> 15));
  }
  // A PNG without alpha (colour type 2, as the full-screen backgrounds are), of noise.
  std::filesystem::path WriteRgbPicture(const std::string& name, int w, int h, int seed = 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    EXPECT_TRUE(s);
    if (!s) return {};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 3;
        for (int c = 0; c < 3; ++c) p[c] = Noise(x, y, seed, c);
      }
    auto p = dir / name;
    EXPECT_EQ(IMG_SavePNG(s, p.c_str()), 0);
    SDL_FreeSurface(s);
    std::ifstream in(p, std::ios::binary);
    char head[26] = {};
    in.read(head, sizeof head);
    EXPECT_EQ(head[25], 2) << "not an RGB PNG";
    return p;
  }
  // The whole picture over the whole 8 x 8 target.
  static void AddCover(DrawList& list, const TexturePtr& t) {
    DrawVertex v[4] = {{{0, 0}, {0, 0}, {1, 1, 1, 1}}, {{8, 0}, {1, 0}, {1, 1, 1, 1}},
                       {{8, 8}, {1, 1}, {1, 1, 1, 1}}, {{0, 8}, {0, 1}, {1, 1, 1, 1}}};
    int32_t idx[6] = {0, 1, 2, 0, 2, 3};
    list.AddTriangles(t, v, 4, idx, 6, ScreenClip{});
  }
};

TEST_F(TextureMemoryTest, APictureFromAFileIsDecodedOnlyWhenItsPixelsAreAskedFor) {
  auto t = Texture::LoadFile(WritePicture("a.png"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_FALSE(t->pixelsResident());
  EXPECT_FALSE(t->opaque());
  ASSERT_EQ(t->rgba().size(), 24u);
  EXPECT_EQ(t->rgba()[0], 200);
  EXPECT_EQ(t->rgba()[7], 100);
  t->ReleasePixels();
  EXPECT_FALSE(t->pixelsResident());
  // Alpha look-ups keep a plane of their own and leave the pixels out.
  EXPECT_EQ(t->AlphaAt(0, 1), 255);
  EXPECT_EQ(t->AlphaAt(1, 1), 100);
  EXPECT_EQ(t->AlphaAt(5, 5), 0);
  EXPECT_FALSE(t->pixelsResident());
  EXPECT_TRUE(Texture::LoadFile(WritePicture("b.png", true))->opaque());
}

TEST_F(TextureMemoryTest, VisibleBoundsHoldEveryPixelWithAlphaAndFollowChanges) {
  std::vector<uint8_t> px(6 * 5 * 4, 0);
  px[(1 * 6 + 2) * 4 + 3] = 1;  // (2, 1): the faintest alpha counts
  px[(3 * 6 + 4) * 4 + 3] = 255;
  auto p = dir / "sparse.png";
  ASSERT_TRUE(Texture::FromRgba(6, 5, std::move(px))->SavePng(p));
  auto t = Texture::LoadFile(p);
  auto b = t->visibleBounds();
  EXPECT_EQ(b.x0, 2);
  EXPECT_EQ(b.y0, 1);
  EXPECT_EQ(b.x1, 5);
  EXPECT_EQ(b.y1, 4);
  auto& changed = t->mutableRgba();
  std::fill(changed.begin(), changed.end(), 0);
  EXPECT_TRUE(t->visibleBounds().empty());
  auto rgb = Texture::LoadFile(WriteRgbPicture("rgb.png", 7, 3));
  b = rgb->visibleBounds();
  EXPECT_EQ(b.x1 - b.x0, 7);
  EXPECT_EQ(b.y1 - b.y0, 3);
  EXPECT_FALSE(rgb->pixelsResident()) << "a picture without alpha is known by its header";
}

TEST_F(TextureMemoryTest, ChangedOrMadePixelsStayAndAnUploadLetsFilePixelsGo) {
  auto t = Texture::LoadFile(WritePicture("a.png"));
  t->mutableRgba()[0] = 7;  // from now on the pixels are the picture
  t->ReleasePixels();
  EXPECT_TRUE(t->pixelsResident());
  EXPECT_EQ(t->rgba()[0], 7);
  auto made = Texture::FromRgba(2, 2, std::vector<uint8_t>(16, 9));
  made->ReleasePixels();
  EXPECT_TRUE(made->pixelsResident());

  auto r = Renderer::Offscreen(8, 8);
  ASSERT_TRUE(r);
  auto file = Texture::LoadFile(WritePicture("c.png"));
  DrawList list;
  DrawVertex v[3] = {{{0, 0}, {0, 0}, {1, 1, 1, 1}}, {{8, 0}, {1, 0}, {1, 1, 1, 1}}, {{0, 8}, {0, 1}, {1, 1, 1, 1}}};
  int32_t idx[3] = {0, 1, 2};
  list.AddTriangles(file, v, 3, idx, 3, ScreenClip{});
  list.AddTriangles(made, v, 3, idx, 3, ScreenClip{});
  r->Draw(list);
  EXPECT_EQ(r->uploadedTextureCount(), 2);
  EXPECT_FALSE(file->pixelsResident()) << "the renderer holds its own copy";
  EXPECT_TRUE(made->pixelsResident()) << "nothing to decode it from again";
}

TEST_F(TextureMemoryTest, APictureWithoutAlphaIsOpaqueByItsHeaderAndUploadsInBandsWithoutBeingKept) {
  auto file = WriteRgbPicture("rgb.png", 5, 150);
  auto t = Texture::LoadFile(file);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->opaque());
  EXPECT_FALSE(t->pixelsResident()) << "opaque by its colour type, not by a scan";

  std::vector<uint8_t> rows(5 * 150 * 4);
  int next = 0, bands = 0;
  t->ReadRows([&](int y, int n, const uint8_t* px) {
    EXPECT_EQ(y, next) << "bands in order, none left out";
    next = y + n;
    ++bands;
    std::copy(px, px + static_cast<size_t>(n) * 5 * 4, rows.begin() + static_cast<long>(y) * 5 * 4);
  });
  EXPECT_EQ(next, 150);
  EXPECT_GT(bands, 1);
  EXPECT_FALSE(t->pixelsResident());
  EXPECT_EQ(rows, Texture::LoadFile(file)->rgba()) << "the same pixels as a whole decode";
  EXPECT_EQ(rows[(149 * 5 + 4) * 4 + 1], Noise(4, 149, 0, 1));
  EXPECT_EQ(rows[(149 * 5 + 4) * 4 + 3], 255);

  // A picture with alpha hands over the same pixels as rgba(), in one piece or in bands.
  auto rgba = Texture::LoadFile(WritePicture("a.png"));
  std::vector<uint8_t> got;
  rgba->ReadRows([&](int, int n, const uint8_t* px) { got.insert(got.end(), px, px + n * 3 * 4); });
  EXPECT_FALSE(rgba->pixelsResident());
  EXPECT_EQ(got, rgba->rgba());
}

TEST_F(TextureMemoryTest, UploadsPastTheBudgetGoLeastRecentlyDrawnFirstAndComeBackWhenDrawnAgain) {
  auto r = Renderer::Offscreen(8, 8);
  ASSERT_TRUE(r);
  const size_t kPicture = 5 * 150 * 4;
  r->SetUploadBudget(2 * kPicture);
  auto a = Texture::LoadFile(WriteRgbPicture("a.png", 5, 150, 40));
  auto b = Texture::LoadFile(WriteRgbPicture("b.png", 5, 150, 90));
  auto c = Texture::LoadFile(WritePicture("c.png", true));
  auto frame = [&](std::initializer_list<TexturePtr> ts, Renderer* on = nullptr) {
    DrawList list;
    for (const auto& t : ts) AddCover(list, t);
    (on ? on : r.get())->Draw(list);
  };
  // The same frame on a renderer that has never let anything go.
  auto fresh = [&](const TexturePtr& t) {
    auto other = Renderer::Offscreen(8, 8);
    frame({t}, other.get());
    return other->ReadPixels()->rgba();
  };
  frame({a});
  frame({b});
  EXPECT_EQ(r->uploadedTextureCount(), 2);
  EXPECT_EQ(r->uploadedBytes(), 2 * kPicture);
  frame({c});  // past the budget: a, drawn longest ago, goes
  EXPECT_EQ(r->uploadedTextureCount(), 2);
  EXPECT_EQ(r->uploadedBytes(), kPicture + 3 * 2 * 4);

  // What a frame draws stays, even past the budget.
  frame({a, b, c});
  EXPECT_EQ(r->uploadedTextureCount(), 3);
  EXPECT_GT(r->uploadedBytes(), 2 * kPicture);

  // A picture let go and drawn again shows its own pixels (it took over b's GPU texture).
  frame({c});
  frame({a});
  EXPECT_EQ(r->uploadedTextureCount(), 2) << "b, drawn longest ago, went";
  EXPECT_EQ(r->ReadPixels()->rgba(), fresh(a));
  frame({b});
  EXPECT_EQ(r->ReadPixels()->rgba(), fresh(b));
  EXPECT_NE(fresh(a), fresh(b));
}

TEST_F(TextureMemoryTest, ADamagedPictureReadsAsBlankAndNothingElseDecodes) {
  auto p = WritePicture("broken.png");
  std::filesystem::resize_file(p, 40);  // the header survives, the image data does not
  auto t = Texture::LoadFile(p);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->rgba().size(), 24u);
  EXPECT_EQ(t->rgba()[3], 0);
  std::ofstream(dir / "text.png") << "not a picture";
  EXPECT_FALSE(Texture::LoadFile(dir / "text.png"));
  EXPECT_FALSE(Texture::LoadFile(dir / "missing.png"));

  // Broken off after some rows went out in bands: the rows handed over end up blank too.
  auto tall = WriteRgbPicture("tall.png", 64, 600, 50);
  std::filesystem::resize_file(tall, std::filesystem::file_size(tall) * 7 / 10);
  auto cut = Texture::LoadFile(tall);
  ASSERT_TRUE(cut);
  std::vector<uint8_t> rows(64 * 600 * 4, 1);
  int bands = 0;
  cut->ReadRows([&](int y, int n, const uint8_t* px) {
    ++bands;
    std::copy(px, px + static_cast<size_t>(n) * 64 * 4, rows.begin() + static_cast<long>(y) * 64 * 4);
  });
  EXPECT_GT(bands, 1) << "some rows were read before the break";
  EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
