/*
 * Checks how WebImage fetches a picture by URL, keeps it as a file named after a hash of that URL,
 * and serves later requests from disk. A local HTTP server plays the remote side, and its request
 * count tells a download from a cache hit. Load drives the frames for most tests and returns null
 * when no picture came. The list in WebImage::files is shared by all instances and names this
 * run's downloads, which is what cleanup works from; it is therefore emptied around each fixture
 * test.
 */
#include "app/net/web_image.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/core/engine_fixture.h"
#include "tests/engine/net/local_http_peer.h"

namespace {

using app::WebImage;

// Makes a picture whose red value is the given number and whose other channels are 255, so the
// first byte of the decoded pixels tells which picture arrived.
std::string Png(int w, int h, uint8_t red) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 255);
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
  return engine::Texture::FromRgba(w, h, std::move(rgba))->EncodePng();
}

class WebImageTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WebImage::files.clear();
    peer.Get("/(.*)\\.png", [](const httplib::Request& req, httplib::Response& res) {
      // The number comes from the file name: for "r7.png" the match is "r7", dropping the first
      // letter leaves 7, and that becomes the red value. Names used with this handler need a
      // number after one letter.
      int red = std::stoi(req.matches[1].str().substr(1));
      res.set_content(Png(4, 3, static_cast<uint8_t>(red)), "image/png");
    });
    peer.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    peer.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      res.set_content(Png(2, 2, 1), "image/png");
    });
    peer.Start();
  }
  void TearDown() override {
    engine::Engine::Reset();
    peer.Stop();
    WebImage::files.clear();
    EngineTest::TearDown();
  }
  std::string Url(const std::string& p) { return peer.Base() + p; }

  // Adds a WebImage on a new node and asks it for `url`; the picture, or null when none came.
  engine::TexturePtr Load(const std::string& url, WebImage** out = nullptr, bool autoDelete = true) {
    auto node = engine::Node::Create("Avatar");
    // Holding the node here keeps the component alive after Load returns, so the pointer given
    // through out stays usable.
    nodes.push_back(node);
    auto* image = node->AddComponent<WebImage>();
    image->autoDelete = autoDelete;
    if (out) *out = image;
    engine::TexturePtr picture;
    bool called = false;
    image->SetAsyncImage(url, [&](engine::TexturePtr p) {
      picture = p;
      called = true;
    });
    // A failed load never calls back, so the wait also ends once no task is running. The callback
    // writes to locals of this function, which is why Load must not return while a load is under
    // way.
    nettest::RunFramesUntil([&] { return called || image->runningTaskCount() == 0; });
    return picture;
  }
  std::filesystem::path CacheFile(const std::string& url) { return WebImage::path() + WebImage::CacheName(url); }

  nettest::LocalHttpPeer peer;
  std::vector<engine::NodePtr> nodes;
};

TEST(WebImageNameTest, CacheNamesHashUtf16CodeUnits) {
  // The hash is a signed 32-bit number, so a cache name may start with a minus. The length 3 in
  // the last row keeps the NUL inside the string, and its hash equals that of "a" alone.
  struct Case {
    std::string url;
    int32_t hash;
  } cases[] = {
      {"", 371857150},
      {"a", 372029373},
      {"ab", 1093630535},
      {"http://127.0.0.1/a.png", -311476758},
      {"http://x/\xC3\xA9.png", 1233755531},        // one code unit
      {"http://x/\xF0\x9F\x98\x80.png", 132841323},  // a surrogate pair
      {std::string("a\0b", 3), 372029373},          // stops at NUL
  };
  for (auto& c : cases) {
    EXPECT_EQ(app::StableStringHash(c.url), c.hash) << c.url;
  }
  EXPECT_EQ(WebImage::CacheName("http://127.0.0.1/a.png"), "-311476758");
}

TEST_F(WebImageTest, DownloadsOnceThenLoadsFromDisk) {
  engine::LogCapture log;
  std::string url = Url("r7.png");
  auto first = Load(url);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width(), 4);
  EXPECT_EQ(first->rgba()[0], 7);
  EXPECT_TRUE(std::filesystem::is_regular_file(CacheFile(url)));
  EXPECT_TRUE(engine::Texture::LoadFile(CacheFile(url)));  // PNG data
  EXPECT_EQ(WebImage::files, std::vector<std::string>{WebImage::CacheName(url)});
  EXPECT_TRUE(log.Contains("downloading new image:" + CacheFile(url).string()));

  auto second = Load(url);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->rgba()[0], 7);
  // Still one request after two loads: the second picture came from the file.
  EXPECT_EQ(peer.SeenCount(), 1u);
  EXPECT_TRUE(log.Contains("getting local image:file://" + CacheFile(url).string()));
  EXPECT_EQ(WebImage::files.size(), 1u);
}

TEST_F(WebImageTest, CleanFilesRemovesOnlyThisRunsDownloads) {
  // A picture cached by an earlier run.
  std::string old = Url("r1.png");
  std::filesystem::create_directories(WebImage::path());
  // The temporary stream is closed at the end of this statement, so the data is on disk before
  // Load reads it.
  std::ofstream(CacheFile(old), std::ios::binary) << Png(1, 1, 1);
  ASSERT_TRUE(Load(old));
  // A picture served from disk is not listed, which is what later protects it from the cleanup.
  EXPECT_TRUE(WebImage::files.empty());
  EXPECT_EQ(peer.SeenCount(), 0u);

  WebImage* promo = nullptr;
  WebImage* avatar = nullptr;
  ASSERT_TRUE(Load(Url("r2.png"), &promo, /*autoDelete=*/false));
  ASSERT_TRUE(Load(Url("r3.png"), &avatar));
  // A folder that happens to carry a listed name stays, and stays listed.
  WebImage::files.push_back("folder");
  std::filesystem::create_directories(WebImage::path() + "folder");

  promo->node().DestroyNow();  // auto-delete off: nothing goes
  EXPECT_TRUE(std::filesystem::exists(CacheFile(Url("r2.png"))));
  avatar->node().DestroyNow();  // takes every download of this run, the promotion's too
  EXPECT_FALSE(std::filesystem::exists(CacheFile(Url("r2.png"))));
  EXPECT_FALSE(std::filesystem::exists(CacheFile(Url("r3.png"))));
  EXPECT_TRUE(std::filesystem::exists(CacheFile(old)));
  EXPECT_TRUE(std::filesystem::is_directory(WebImage::path() + "folder"));
  EXPECT_EQ(WebImage::files, std::vector<std::string>{"folder"});
}

TEST_F(WebImageTest, FailuresCallBackNothingAndLeaveNoFile) {
  // The rows cover an unknown path, a successful answer that is no image, a port where no server
  // is expected, and a file address. In each case Load ends because the task stops, not because of
  // a callback.
  struct Case {
    std::string url;
  } cases[] = {{Url("missing")}, {Url("text")}, {"http://127.0.0.1:1/x.png"}, {"file:///etc/hostname"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_FALSE(Load(c.url));
    EXPECT_FALSE(std::filesystem::exists(CacheFile(c.url)));
  }
}

TEST_F(WebImageTest, DamagedCacheFileIsDownloadedAgain) {
  std::string url = Url("r9.png");
  std::filesystem::create_directories(WebImage::path());
  std::ofstream(CacheFile(url), std::ios::binary) << "not a png";
  auto picture = Load(url);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->rgba()[0], 9);
  EXPECT_EQ(peer.SeenCount(), 1u);
  // The damaged file has been replaced by one that decodes, so the next load can use the cache
  // again.
  EXPECT_TRUE(engine::Texture::LoadFile(CacheFile(url)));
}

TEST_F(WebImageTest, DestroyedBeforeTheAnswerMeansNoCallbackAndNoFile) {
  auto node = engine::Node::Create("Avatar");
  auto* image = node->AddComponent<WebImage>();
  // With cleanup off, a missing file at the end can only mean that none was written.
  image->autoDelete = false;
  bool called = false;
  image->SetAsyncImage(Url("slow"), [&](engine::TexturePtr) { called = true; });
  loop().RunHeadlessFrames(2);
  // Switching the node off is enough to end the load; the node itself still exists.
  node->SetActive(false);
  // The server answers after 300 ms, so by the time the next frames run a late answer would have
  // had its chance to arrive.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  loop().RunHeadlessFrames(5);
  EXPECT_FALSE(called);
  EXPECT_FALSE(std::filesystem::exists(CacheFile(Url("slow"))));
}

}  // namespace
