/*
 * Adds to the generic paged list what is special to the gift-card history: the column headings,
 * the request for one page and the element that draws one record.
 */
#include "app/shop/card_record_window.h"

#include "app/net/client.h"
#include "app/platform/weak.h"
#include "app/ui/my_behaviour.h"
#include "app/shop/record_element.h"
#include "app/shop/shop_ui.h"
#include "app/ui/default.h"

namespace app {

CardRecordWindow::CardRecordWindow() : PagedListWindow("Card History", "Gift Record", 220) {
  auto heads = std::make_shared<RootElement>("Title");
  heads->SetSize({RowWidth(), kRowHeight});
  shopui::Place(*heads, {0.5f, 1}, {0.5f, 1}, {0, -100});
  heads->SetParent(*bulletin);
  // The bands are fractions of the heading row. The middle one, 0.3 to 0.7, reaches about 0.033 of
  // the width (1/3 - 0.3) into each neighbour, which gives the centred text more room.
  auto head = [&](const char* id, const char* text, engine::TextAnchor alignment, engine::Vec2 min, engine::Vec2 max) {
    auto label = shopui::Label(id, text, 48, alignment, Default::mainTextColor);
    shopui::Band(*label, min, max);
    label->SetParent(*heads);
  };
  head("Date", "Time", engine::TextAnchor::MiddleLeft, {0, 0}, {1.0f / 3, 1});
  head("Card", "Card", engine::TextAnchor::MiddleCenter, {0.3f, 0}, {0.7f, 1});
  head("Status", "Status", engine::TextAnchor::MiddleRight, {2.0f / 3, 0}, {1, 1});
  auto line = std::make_shared<ImageElement>("Line");
  line->SetAnchor({0, 0}, {1, 0});
  line->rectTransform().SetSizeDelta({0, 3});
  line->SetColor({0.8039216f, 0.89411765f, 1, 1});
  line->SetParent(*heads);
  // The first load starts here because a virtual call from the base constructor would not yet
  // reach this class's Fetch and MakeRow.
  LoadNew(nullptr);
}

void CardRecordWindow::Fetch(int32_t page, int32_t size, Answer answer) {
  // On the window's own host: a page still on its way ends with the window.
  Client::only(GetMyBehaviour()).CardRecordList(page, size, std::move(answer));
}

std::shared_ptr<RootElement> CardRecordWindow::MakeRow(const Record& record) {
  return std::make_shared<RecordElement>(record);
}

}  // namespace app
