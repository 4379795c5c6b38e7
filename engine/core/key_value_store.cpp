/*
 * Keeps integers and texts in a map, mirrored in a file holding one JSON object. The file is read
 * once, on construction; from then on the map is what counts, and outside edits to the file are
 * not picked up. A change rewrites the whole file before the call returns. A missing file gives an
 * empty store, while a damaged one is first renamed so that it can still be examined.
 */
#include "engine/core/key_value_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

// The store belongs to the engine: after Engine::Reset the next call builds a new one from the
// file.
KeyValueStore& KeyValueStore::Current() { return Engine::Get().Service<KeyValueStore>(); }

// The folder is asked for only here, so SetDataDir has to come before the store's first use.
KeyValueStore::KeyValueStore() : KeyValueStore(DataPaths::DataDir() / "store.json") {}

KeyValueStore::KeyValueStore(std::filesystem::path file) : mFile(std::move(file)) { Load(); }

namespace {

// A few keys of short texts: anything near this size is not a store this app wrote.
constexpr off_t kMaxStoreBytes = 1 << 20;

// Missing is the normal first start and leaves the disk alone. Damaged leads to the file being
// moved aside, and covers files that cannot be opened or read as well as those of the wrong kind.
enum class ReadResult { Missing, Read, Damaged };

// Reads the store file only when it is a regular file of bounded size. A symlink, a FIFO, a
// device or a huge file is refused without reading it (a FIFO would block, /dev/zero would
// never end). *why says what was wrong.
ReadResult ReadStoreFile(const std::filesystem::path& file, std::string& text, std::string& why) {
  // O_NOFOLLOW makes a symbolic link fail with ELOOP, and O_NONBLOCK lets a FIFO open without
  // waiting for a writer, so that the type check below can refuse it.
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    why = errno == ELOOP ? "it is a symbolic link" : std::string("cannot open it: ") + std::strerror(errno);
    return ReadResult::Damaged;
  }
  struct stat st {};
  ReadResult result = ReadResult::Read;
  // Asks the open descriptor and not the path, so what is checked is what gets read even if the
  // name is replaced in between.
  if (::fstat(fd, &st) != 0) {
    why = std::string("cannot stat it: ") + std::strerror(errno);
    result = ReadResult::Damaged;
  } else if (!S_ISREG(st.st_mode)) {
    why = "it is not a regular file";
    result = ReadResult::Damaged;
  } else if (st.st_size > kMaxStoreBytes) {
    why = "it is too large (" + std::to_string(st.st_size) + " bytes)";
    result = ReadResult::Damaged;
  }
  char buf[8192];
  // The size is checked again for each block, as the file may grow after fstat. Exactly 1048576
  // bytes still pass; one more is refused.
  while (result == ReadResult::Read) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal arrived before any byte was read; the same read is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::string("cannot read it: ") + std::strerror(errno);
      result = ReadResult::Damaged;
    } else if (n == 0) {
      break;
    } else if (text.size() + static_cast<size_t>(n) > static_cast<size_t>(kMaxStoreBytes)) {
      why = "it grew too large while being read";
      result = ReadResult::Damaged;
    } else {
      text.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  // After a failure midway text holds the part read so far, so it may be used only with Read.
  return result;
}

// Moves a damaged store out of the way, so the next write cannot destroy what it held.
void KeepAside(const std::filesystem::path& file, const std::string& why) {
  // The time in seconds gives files set aside at different moments their own names.
  std::string aside = file.string() + ".damaged-" + std::to_string(std::time(nullptr));
  if (::rename(file.c_str(), aside.c_str()) == 0) {
    Log::Error("Key-value store is damaged (" + why + "), kept aside as " + aside + ", starting empty");
  } else {
    Log::Error("Key-value store is damaged (" + why + ") and cannot be moved aside, starting empty: " +
               file.string());
  }
}

}  // namespace

void KeyValueStore::Load() {
  std::string text, why;
  ReadResult read = ReadStoreFile(mFile, text, why);
  if (read == ReadResult::Missing) return;
  if (read == ReadResult::Damaged) {
    KeepAside(mFile, why);
    return;
  }
  // The last argument turns exceptions off: a syntax error gives a discarded value instead. Valid
  // JSON such as [1] is refused too, since only an object has keys to load.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    KeepAside(mFile, "it is unreadable");
    return;
  }
  for (auto& [k, v] : doc.items()) {
    Value val;
    // Other kinds, such as 1.5, true or a nested object, are skipped, and so disappear from the
    // file at the next Save.
    if (v.is_number_integer()) {
      val.isInt = true;
      val.i = v.get<int32_t>();
    } else if (v.is_string()) {
      val.s = v.get<std::string>();
    } else {
      continue;
    }
    mValues[k] = val;
  }
}

void KeyValueStore::Save() const {
  // Starts as an object because a default json value is null: an empty map must write {}, which
  // Load accepts, and not null, which it would treat as damaged.
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [k, v] : mValues) {
    if (v.isInt) doc[k] = v.i;
    else doc[k] = v.s;
  }
  // A failed write is logged but not passed on; the new value stays readable in memory.
  WriteFileAtomically(mFile, doc.dump());
}

bool KeyValueStore::HasKey(const std::string& key) const { return mValues.count(key) > 0; }

int32_t KeyValueStore::GetInt(const std::string& key, int32_t fallback) const {
  auto it = mValues.find(key);
  // A key that holds the text "5" gives the fallback here, although HasKey finds it; nothing is
  // converted.
  return it != mValues.end() && it->second.isInt ? it->second.i : fallback;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = mValues.find(key);
  return it != mValues.end() && !it->second.isInt ? it->second.s : fallback;
}

void KeyValueStore::SetInt(const std::string& key, int32_t value) {
  // Replaces the type along with the value, so a text stored under this key is gone.
  mValues[key] = Value{true, value, {}};
  Save();
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  mValues[key] = Value{false, 0, value};
  Save();
}

void KeyValueStore::DeleteKey(const std::string& key) {
  // erase returns 0 for an unknown key, which spares a needless write of the file.
  if (mValues.erase(key)) Save();
}

void KeyValueStore::DeleteAll() {
  mValues.clear();
  Save();
}

}  // namespace engine
