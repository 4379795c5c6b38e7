/*
 * Builds a winners row in three equal columns: date, name and amount. The first two are labels
 * stretched over their thirds, while the amount sits in a small layout that shrinks to its
 * content.
 */
#include "app/shop/redeem_element.h"

#include "app/shop/shop_ui.h"
#include "app/ui/default.h"
#include "app/ui/layout_element.h"

namespace app {

RedeemElement::RedeemElement(const Redeem& redeem) : RootElement("Redeem Element") {
  auto date = shopui::Label("Date", redeem.time, 36, engine::TextAnchor::MiddleLeft, Default::mainTextColor);
  shopui::Band(*date, {0, 0}, {1.0f / 3, 1});
  date->SetParent(*this);
  auto name = shopui::Label("Name", redeem.name.value_or(""), 36, engine::TextAnchor::MiddleCenter,
                            Default::mainTextColor);
  shopui::Band(*name, {1.0f / 3, 0}, {2.0f / 3, 1});
  name->SetParent(*this);

  auto row = std::make_shared<LayoutElement>("Layout", LayoutElement::Layout::Horizontal);
  // The middle of the last third: (2/3 + 1) / 2 = 5/6.
  row->SetAnchor({5.0f / 6, 0.5f});
  row->horizontalLayout->spacing = 6;
  row->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  // The layout neither sizes nor stretches its children, so the label keeps the size it fits for
  // itself.
  row->horizontalLayout->childControlWidth = row->horizontalLayout->childControlHeight = false;
  row->horizontalLayout->childForceExpandWidth = row->horizontalLayout->childForceExpandHeight = false;
  // The row takes its size from the label, so a longer amount widens it without a fixed width
  // here.
  row->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  row->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  row->SetParent(*this);
  auto count = shopui::Label("Count", shopui::Money(redeem.symbol, redeem.count), 36, engine::TextAnchor::MiddleLeft,
                             Default::currencyTextColor);
  count->SetFitSize({TextElement::kFitToText, 80});
  count->SetParent(*row);
}

}  // namespace app
