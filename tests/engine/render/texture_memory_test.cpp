// Pictures from files keep only their source between uses: decoded on demand, let go after
// an upload, an alpha plane alone for hit tests; pictures made in memory keep their pixels.
#include <gtest/gtest.h>

#include <filesystem>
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
}

}  // namespace
