#pragma once
// Pictures named by URL (avatars, piece icons, promotion pictures) with a disk cache under
// the data folder: "<data>/ImageCache/<hash of the URL>", PNG data without an extension.
// Add it to the image element that shows the picture and ask it for a URL; the callback gets
// the picture only when there is a usable one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/platform/engine.h"

namespace app {

class WebImage : public engine::Component {
 public:
  using Callback = std::function<void(engine::TexturePtr)>;

  engine::TexturePtr placeholder;  // shown by the element until the picture arrives
  bool autoDelete = true;
  // Downloads are listed for CleanFiles; pictures meant to stay on disk are not.
  bool recordDownloads = true;
  // Cache files downloaded during this run of the app, by any WebImage, in download order.
  static std::vector<std::string> files;

  // The cache folder, ending in "/".
  static std::string path();
  // The cache file name of a URL.
  static std::string CacheName(const std::string& url);

  void SetAsyncImage(const std::string& url, Callback callback);
  // Deletes the cache files of this run (folders with such a name stay, and stay listed).
  static void CleanFiles();

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  engine::Task Download(std::string url, std::string name, Callback callback);
  engine::Task LoadLocal(std::string url, std::string name, Callback callback);
};

// The 32-bit hash of a text over its UTF-16 code units (up to the first NUL), two
// interleaved djb2 sums: stable across runs and builds, so cache names survive updates.
int32_t StableStringHash(const std::string& utf8);

}  // namespace app
