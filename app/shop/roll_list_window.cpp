/*
 * Supplies the winners to the paged list: the base class decides when to load, Fetch asks the
 * client for the page, and MakeRow turns each winner into a row.
 */
#include "app/shop/roll_list_window.h"

#include "app/net/client.h"
#include "app/platform/weak.h"
#include "app/ui/my_behaviour.h"
#include "app/shop/redeem_element.h"

namespace app {

// The first load starts here because Fetch is still pure virtual while the base constructor runs.
RollListWindow::RollListWindow() : PagedListWindow("Roll List", "List of withdrawals", 180) { LoadNew(nullptr); }

void RollListWindow::Fetch(int32_t page, int32_t size, Answer answer) {
  Client::only(GetMyBehaviour()).RollList(page, size, std::move(answer));
}

std::shared_ptr<RootElement> RollListWindow::MakeRow(const Redeem& redeem) {
  return std::make_shared<RedeemElement>(redeem);
}

}  // namespace app
