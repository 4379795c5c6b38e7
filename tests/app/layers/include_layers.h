#pragma once
// The app's rooms in layers, as the build links them, and a scan of #include lines against
// them: a file may include its own room and the rooms below it; the feature rooms stand side
// by side and do not include each other; only platform/ reaches the engine, common/ and the
// host library.
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace layers {

struct Room {
  std::string name;  // the folder under app/ ("frame/menu"), or "main.cpp"
  int rank;
};

// Deepest folder first, so frame/menu/ is not taken for frame/.
inline const std::vector<Room>& Rooms() {
  static const std::vector<Room> rooms = {
      {"frame/menu", 6}, {"platform", 0}, {"host", 1},    {"net", 2},     {"ui", 3},      {"frame", 4},
      {"game", 5},       {"prizes", 5},   {"shop", 5},    {"notices", 5}, {"dev", 7},     {"main.cpp", 8},
  };
  return rooms;
}

// The room of a path relative to app/ ("net/client.h"), or none for a folder not in the list.
inline std::optional<Room> RoomOf(const std::string& appPath) {
  for (const Room& r : Rooms()) {
    if (r.name == "main.cpp" ? appPath == r.name : appPath.rfind(r.name + "/", 0) == 0) return r;
  }
  return std::nullopt;
}

// Why `from` may not include `to` (both relative to app/), or empty when it may.
inline std::string RefusedInclude(const std::string& from, const std::string& to) {
  auto a = RoomOf(from), b = RoomOf(to);
  if (!a) return "app/" + from + " is in no known room";
  if (!b) return "app/" + to + " is in no known room";
  if (a->name == b->name) return "";
  if (b->rank > a->rank) return a->name + " includes " + b->name + ", a room above it";
  if (b->rank == a->rank) return a->name + " includes " + b->name + ", a room beside it";
  return "";
}

struct Finding {
  std::string file;  // relative to the source tree
  int line;
  std::string why;
};

// Every #include line under <source>/app/ that breaks the layers. Includes are read as the
// compiler resolves them: "app/..." from the source root, others next to the file first.
inline std::vector<Finding> ScanApp(const std::filesystem::path& source) {
  namespace fs = std::filesystem;
  static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  static const std::regex outside(R"(^(engine|common|qvgame)/)");
  std::vector<Finding> out;
  const fs::path app = source / "app";
  for (const auto& e : fs::recursive_directory_iterator(app)) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp" && ext != ".hpp") continue;
    const std::string from = fs::relative(e.path(), app).generic_string();
    const std::string shown = "app/" + from;
    if (!RoomOf(from)) {
      out.push_back({shown, 0, "app/" + from + " is in no known room (add its folder to the layers)"});
      continue;
    }
    std::ifstream in(e.path());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::smatch m;
      if (!std::regex_search(text, m, include)) continue;
      const std::string name = m[1];
      std::string target;  // relative to app/, when the include names an app file
      if (name.rfind("app/", 0) == 0) {
        target = name.substr(4);
      } else if (std::regex_search(name, outside)) {
        if (RoomOf(from)->name != "platform")
          out.push_back({shown, line, "includes " + name + " directly; the way there is app/platform/"});
        continue;
      } else {
        fs::path beside = e.path().parent_path() / name;
        if (!fs::exists(beside)) continue;  // a system or library header
        fs::path rel = fs::relative(fs::weakly_canonical(beside), fs::weakly_canonical(app));
        target = rel.generic_string();
        if (target.rfind("..", 0) == 0) {
          out.push_back({shown, line, "includes " + name + ", outside app/ by a relative path"});
          continue;
        }
      }
      std::string why = RefusedInclude(from, target);
      if (!why.empty()) out.push_back({shown, line, why + " (" + name + ")"});
    }
  }
  return out;
}

}  // namespace layers
