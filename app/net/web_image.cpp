/*
 * Serves pictures by URL from a disk cache. SetAsyncImage hashes the URL to a file name and starts
 * LoadLocal when that file exists, otherwise Download; LoadLocal turns to Download when the cached
 * file does not decode. Both are tasks that wait for a web request and call back only with a
 * decoded picture. Names recorded in the shared `files` list are what CleanFiles deletes, and a
 * destroyed component runs it when autoDelete is set.
 */
#include "app/net/web_image.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace app {

std::vector<std::string> WebImage::files;

namespace {

// UTF-16 code units of UTF-8 text; a malformed sequence gives U+FFFD.
std::vector<uint16_t> Utf16Units(const std::string& s) {
  std::vector<uint16_t> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      bool ok = i + len <= s.size();
      // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. Each
      // continuation byte adds six bits, so C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
      uint32_t v = c & (0xFF >> (len + 1));
      for (size_t k = 1; ok && k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) ok = false;
        v = (v << 6) | (cc & 0x3F);
      }
      // Smallest code point for each length, indexed by len. It rejects overlong forms such as C0
      // 80, where v is 0 but two bytes must give at least 0x80.
      static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && v >= kMin[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
        cp = v;
      } else {
        // Only the lead byte is skipped and the next one is tried as a new start: E2 82 41 gives
        // U+FFFD twice, then "A".
        len = 1;
      }
    }
    if (cp >= 0x10000) {
      // Beyond 16 bits a surrogate pair is needed: U+1F600 becomes 0xF600 here, then D83D and
      // DE00.
      cp -= 0x10000;
      out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<uint16_t>(cp));
    }
    i += len;
  }
  return out;
}

// "file://" URL of an absolute path, with the bytes a URL cannot carry escaped.
std::string FileUrl(const std::string& absolutePath) {
  std::string url = "file://";
  for (unsigned char c : absolutePath) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url.push_back(static_cast<char>(c));
    } else {
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      url += buffer;
    }
  }
  return url;
}

bool IsWebUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

void EnsureCacheDir() {
  std::error_code ec;
  std::filesystem::create_directories(WebImage::path(), ec);
  if (ec) engine::Log::Error("Cannot create the image cache " + WebImage::path() + ": " + ec.message());
}

engine::Task WaitFor(std::shared_ptr<engine::WebRequest> request) {
  // The shared pointer is a parameter kept in the coroutine's frame, so the raw pointer stays
  // valid throughout the wait.
  engine::WebRequest* pending = request.get();
  engine::WaitUntil untilDone{[pending] { return pending->done(); }};
  co_await std::move(untilDone);
}

}  // namespace

int32_t StableStringHash(const std::string& utf8) {
  uint32_t h1 = 5381, h2 = 5381;
  std::vector<uint16_t> units = Utf16Units(utf8);
  // Even positions feed h1, odd ones h2. For "ab", h1 is 5381 * 33 ^ 97 = 177604 and h2 is 5381 *
  // 33 ^ 98 = 177607.
  for (size_t i = 0; i < units.size() && units[i] != 0; ++i) {
    if (i % 2 == 0)
      h1 = (h1 * 33u) ^ units[i];
    else
      h2 = (h2 * 33u) ^ units[i];
  }
  // The unsigned sums wrap modulo 2^32; the signed result means that a cache name can start with a
  // minus.
  return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

std::string WebImage::path() { return (engine::DataPaths::DataDir() / "ImageCache").string() + "/"; }

std::string WebImage::CacheName(const std::string& url) { return std::to_string(StableStringHash(url)); }

void WebImage::OnCreated() { EnsureCacheDir(); }

void WebImage::OnDestroyed() {
  if (autoDelete) CleanFiles();
}

void WebImage::SetAsyncImage(const std::string& url, Callback callback) {
  std::string name = CacheName(url);
  std::error_code ec;
  if (std::filesystem::is_regular_file(path() + name, ec)) {
    StartTask(LoadLocal(url, name, std::move(callback)));
  } else {
    // Listed before the download ends, so a failed one is listed too; CleanFiles then finds no
    // file and just drops the entry.
    if (recordDownloads) files.push_back(name);
    StartTask(Download(url, name, std::move(callback)));
  }
}

engine::Task WebImage::Download(std::string url, std::string name, Callback callback) {
  std::string file = path() + name;
  engine::Log::Info("downloading new image:" + file);
  if (!IsWebUrl(url)) {
    engine::Log::Error("Image URL refused (http:// or https:// only): " + url);
    co_return;
  }
  auto request = engine::WebRequest::Get(url);
  request->Send();
  co_await WaitFor(request);
  if (!request->succeeded()) {
    engine::Log::Error("Image download failed: " + url + ": " + request->error());
    co_return;
  }
  // Decoding is the test for a picture: an error page delivered as a success stops here and is
  // never cached.
  engine::TexturePtr picture = engine::Texture::LoadBytes(request->body());
  if (!picture) {
    engine::Log::Error("Image download is not a picture: " + url);
    co_return;
  }
  EnsureCacheDir();
  // Written whole or not at all, so the cache never holds half a picture.
  if (!engine::WriteFileAtomically(file, picture->EncodePng()))
    engine::Log::Error("Cannot write the image cache file " + file);
  // A failed cache write is only logged; the caller still gets the picture.
  if (callback) callback(picture);
}

engine::Task WebImage::LoadLocal(std::string url, std::string name, Callback callback) {
  std::string file = path() + name;
  std::string fileUrl = FileUrl(file);
  engine::Log::Info("getting local image:" + fileUrl);
  auto request = engine::WebRequest::Get(fileUrl);
  request->Send();
  co_await WaitFor(request);
  engine::TexturePtr picture = request->succeeded() ? engine::Texture::LoadBytes(request->body()) : nullptr;
  if (!picture) {
    // A damaged cache file is replaced by a fresh download.
    engine::Log::Error("Cached image unreadable, downloading again: " + file);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (recordDownloads) files.push_back(name);
    co_await Download(url, name, std::move(callback));
    co_return;
  }
  if (callback) callback(picture);
}

void WebImage::CleanFiles() {
  // Going from the end, erasing entry i does not shift the lower entries still to be visited.
  for (size_t i = files.size(); i-- > 0;) {
    std::string file = path() + files[i];
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) continue;
    engine::Log::Error("delete file path " + file);
    std::filesystem::remove(file, ec);
    files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace app
