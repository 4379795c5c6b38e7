#include "common/base_url.h"

namespace common {

bool SplitBaseUrl(const std::string& url, std::string* origin, std::string* basePath) {
  const std::string scheme = "http://";
  if (url.rfind(scheme, 0) != 0) return false;
  const std::size_t slash = url.find('/', scheme.size());
  *origin = url.substr(0, slash);
  *basePath = slash == std::string::npos ? "/" : url.substr(slash);
  if (basePath->back() != '/') *basePath += '/';
  // Both outputs are already written when this check says false.
  return origin->size() > scheme.size() && origin->find_first_of("?#@ ") == std::string::npos;
}

}  // namespace common
