#pragma once
// Reads /metrics text the way a scraper does: Debian's Prometheus client parser (python3) turns
// it into samples, so a format fault fails here as it would in Prometheus. On top of what that
// parser lets through, every family must have a TYPE line before its samples and every
// histogram must be cumulative with +Inf equal to its count.

#include <map>
#include <string>
#include <vector>

namespace server_test {

struct Sample {
  std::string name;
  std::map<std::string, std::string> labels;
  double value = 0;
};

class Exposition {
 public:
  // Parses `text`; a fault is reported in Error() and leaves no samples.
  explicit Exposition(const std::string& text);

  const std::string& Error() const { return mError; }
  const std::vector<Sample>& Samples() const { return mSamples; }

  // The value of the sample `name` with exactly these labels; 0 when there is none.
  double Value(const std::string& name, const std::map<std::string, std::string>& labels = {}) const;
  bool Has(const std::string& name, const std::map<std::string, std::string>& labels = {}) const;

 private:
  std::string mError;
  std::vector<Sample> mSamples;
};

}  // namespace server_test
