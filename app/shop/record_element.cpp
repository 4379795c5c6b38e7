/*
 * Builds a history row from one record as three labels side by side. The status picks one colour
 * first, and the shared cell helper then gives it to each label while placing it in its horizontal
 * share of the row.
 */
#include "app/shop/record_element.h"

#include "app/shop/shop_ui.h"
#include "app/ui/default.h"

namespace app {

engine::Color RecordElement::StatusColor(Record::Status status) {
  switch (status) {
    case Record::Status::Failure: return Default::mainTextErrorColor;
    // A refused order has its own colour, so it is never read as one still on its way.
    case Record::Status::Reject: return engine::Color::FromRgb255(168, 40, 72);
    case Record::Status::Success: return {0.77254903f, 0.827451f, 0.8784314f, 1};
    default: return Default::mainTextColor;
  }
}

RecordElement::RecordElement(const Record& record) : RootElement("Record Element") {
  const engine::Color color = StatusColor(record.status);
  auto cell = [&](const char* id, const std::string& text, engine::TextAnchor alignment, engine::Vec2 min,
                  engine::Vec2 max) {
    auto label = shopui::Label(id, text, 36, alignment, color);
    shopui::Band(*label, min, max);
    label->SetParent(*this);
  };
  cell("Date", record.time, engine::TextAnchor::MiddleLeft, {0, 0}, {1.0f / 3, 1});
  // This band runs from 0.3 to 0.7, so it overlaps each neighbour by a thirtieth of the row's
  // width; the outer texts are aligned away from it. A missing name leaves just the amount after a
  // space.
  cell("Card", record.name.value_or("") + " " + shopui::Money(record.symbol, record.count),
       engine::TextAnchor::MiddleCenter, {0.3f, 0}, {0.7f, 1});
  cell("Status", record.GetStatusMessage(), engine::TextAnchor::MiddleRight, {2.0f / 3, 0}, {1, 1});
}

}  // namespace app
