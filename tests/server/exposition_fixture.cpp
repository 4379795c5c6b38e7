/*
 * Checks metrics text in two passes and keeps its samples for lookup. The constructor runs
 * StrictCheck first, and text that passes goes through a temporary file to a Python script, whose
 * JSON output fills mSamples. A message from either pass ends up in mError with no samples kept,
 * so Error() has to be looked at before a 0 from Value or a false from Has means anything.
 */
#include "tests/server/exposition_fixture.h"

#include "common/json_text.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace server_test {
namespace {

// Prints one JSON array of [name, labels, value] entries; the constructor reads them by index, so
// the order matters.
const char* kParser = R"py(
import json, sys
from prometheus_client.parser import text_string_to_metric_families
samples = []
for family in text_string_to_metric_families(open(sys.argv[1], encoding="utf-8").read()):
    for s in family.samples:
        samples.append([s.name, s.labels, s.value])
print(json.dumps(samples))
)py";

// The exit status is dropped, so a failed command shows only in the text it returns.
std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// What the Python parser does not insist on.
std::string StrictCheck(const std::string& text) {
  std::map<std::string, std::string> types;
  // Keyed by family plus labels without le, so the buckets and the count of one series meet under
  // one key.
  std::map<std::string, double> lastBucket, infBucket, counts;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) return "empty line";
    if (line.rfind("# TYPE ", 0) == 0) {
      std::istringstream words(line.substr(7));
      std::string name, type;
      words >> name >> type;
      if (types.count(name)) return "second TYPE for " + name;
      types[name] = type;
      continue;
    }
    if (line[0] == '#') continue;
    std::string name = line.substr(0, line.find_first_of("{ "));
    std::string family = name;
    for (const char* suffix : {"_bucket", "_sum", "_count"}) {
      std::string s = suffix;
      // The suffix goes only when the shorter name was declared a histogram: a counter named
      // jobs_count keeps its whole name.
      if (family.size() > s.size() && family.compare(family.size() - s.size(), s.size(), s) == 0 &&
          types.count(family.substr(0, family.size() - s.size())) &&
          types[family.substr(0, family.size() - s.size())] == "histogram") {
        family = family.substr(0, family.size() - s.size());
      }
    }
    if (!types.count(family)) return "no TYPE before " + name;
    // The last space is the one before the value; label values may hold spaces of their own.
    double value = std::stod(line.substr(line.rfind(' ') + 1));
    if (types[family] != "histogram") continue;
    // Series key: the labels without le.
    std::string labels = line.substr(name.size(), line.rfind(' ') - name.size());
    std::string key = family + labels;
    auto le = labels.find("le=\"");
    if (le != std::string::npos) {
      std::string bound = labels.substr(le + 4, labels.find('"', le + 4) - le - 4);
      // Cuts le out with the comma before it: {a="b",le="5"} becomes {a="b"}, as on the _count
      // line.
      std::size_t from = le > 1 && labels[le - 1] == ',' ? le - 1 : le;
      key = family + labels.substr(0, from) + labels.substr(labels.find('"', le + 4) + 1);
      // With le as the only label, {} is left, while the count line has no braces at all.
      if (key.size() >= 2 && key.compare(key.size() - 2, 2, "{}") == 0) key.resize(key.size() - 2);
      if (lastBucket.count(key) && value < lastBucket[key]) return "histogram not cumulative: " + line;
      lastBucket[key] = value;
      if (bound == "+Inf") infBucket[key] = value;
    } else if (name == family + "_count") {
      counts[key] = value;
    }
  }
  for (const auto& [key, count] : counts) {
    std::string bucketKey = key;
    if (!infBucket.count(bucketKey)) return "no +Inf bucket for " + key;
    if (infBucket[bucketKey] != count) return "+Inf bucket differs from the count of " + key;
  }
  return "";
}

}  // namespace

Exposition::Exposition(const std::string& text) {
  mError = StrictCheck(text);
  if (!mError.empty()) return;
  auto path = std::filesystem::temp_directory_path() / ("woodspin-metrics-" + std::to_string(getpid()) + ".txt");
  auto script = std::filesystem::temp_directory_path() / ("woodspin-metrics-" + std::to_string(getpid()) + ".py");
  // The unnamed stream closes at the end of the statement, so the text is on disk before Python
  // opens it.
  std::ofstream(path) << text;
  std::ofstream(script) << kParser;
  // Errors join the output, so a Python traceback fails to parse as an array and is quoted in
  // mError.
  std::string out = Run("/usr/bin/python3 " + script.string() + " " + path.string() + " 2>&1");
  std::filesystem::remove(path);
  std::filesystem::remove(script);
  auto parsed = common::ParseJson(out);
  if (!parsed || !parsed->is_array()) {
    mError = "the Prometheus parser refused it: " + out;
    return;
  }
  for (const auto& s : *parsed) {
    Sample sample;
    sample.name = s[0].get<std::string>();
    for (const auto& [k, v] : s[1].items()) sample.labels[k] = v.get<std::string>();
    sample.value = s[2].get<double>();
    mSamples.push_back(std::move(sample));
  }
}

double Exposition::Value(const std::string& name, const std::map<std::string, std::string>& labels) const {
  for (const Sample& s : mSamples) {
    if (s.name == name && s.labels == labels) return s.value;
  }
  return 0;
}

// Tells a sample whose value is 0 from a missing one, which Value reports alike.
bool Exposition::Has(const std::string& name, const std::map<std::string, std::string>& labels) const {
  for (const Sample& s : mSamples) {
    if (s.name == name && s.labels == labels) return true;
  }
  return false;
}

}  // namespace server_test
