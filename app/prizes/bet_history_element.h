#pragma once
// The rows of the bet history: a period's header, and one bet with its number, stake and
// result. A header whose period's draw did not check out says so.
#include <memory>

#include "app/net/records.h"
#include "app/ui/image_element.h"
#include "app/ui/radius_image_element.h"
#include "app/ui/root_element.h"
#include "app/ui/text_element.h"

namespace app {

class BetHistoryElement : public RootElement {
 public:
  enum class Status { wait = 0, lost = 1, win = 2 };
  explicit BetHistoryElement(const Betting& betting);

  std::shared_ptr<RadiusImageElement> numberBg;
  std::shared_ptr<TextElement> number;
  std::shared_ptr<TextElement> count;
  std::shared_ptr<TextElement> statusText;
  std::shared_ptr<ImageElement> currency;

  void SetStatus(Status s) { mStatus = s; }
  Status status() const { return mStatus; }

 private:
  Status mStatus = Status::wait;
};

class BetHeaderElement : public RootElement {
 public:
  explicit BetHeaderElement(const Betting& betting);
  std::shared_ptr<TextElement> header;
  std::shared_ptr<TextElement> drawCheck;  // only on a period whose draw failed its check
};

}  // namespace app
