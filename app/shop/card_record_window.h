#pragma once
// The player's gift-card history, 50 records a page, newest first.
#include "app/net/records.h"
#include "app/shop/paged_list_window.h"

namespace app {

class CardRecordWindow : public PagedListWindow<Record> {
 public:
  CardRecordWindow();

  std::vector<Record>& records = items;

  void AddRecords(const std::vector<Record>& history) { Add(history); }

 protected:
  void Fetch(int32_t page, int32_t size, Answer answer) override;
  std::shared_ptr<RootElement> MakeRow(const Record& record) override;
};

}  // namespace app
