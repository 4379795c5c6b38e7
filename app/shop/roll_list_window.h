#pragma once
// Every recent gift-card winner, 50 a page, newest first.
#include "app/net/records.h"
#include "app/shop/paged_list_window.h"

namespace app {

class RollListWindow : public PagedListWindow<Redeem> {
 public:
  RollListWindow();

  void AddRedeems(const std::vector<Redeem>& redeems) { Add(redeems); }

 protected:
  void Fetch(int32_t page, int32_t size, Answer answer) override;
  std::shared_ptr<RootElement> MakeRow(const Redeem& redeem) override;
};

}  // namespace app
