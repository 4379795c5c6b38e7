/*
 * Counts down to a Unix time on six digit tiles. SetDrawtime starts the behaviour, whose frame
 * updates call UpdateDigits, and that reads the clock afresh each time, so slow frames cause no
 * drift. Set countdownAction before the time runs out, as it is looked up only at that moment.
 */
#include "app/prizes/drawtime_element.h"

#include "app/prizes/prize_ui.h"
#include "app/ui/text_element.h"

namespace app {

void DrawtimeBehaviour::OnUpdate() {
  if (!mStart || !mUpdateCallback) return;
  // The count starts at 0, so the first running frame refreshes at once. StartUpdate doesn't reset
  // it, so after a restart the first refresh can come up to nine frames later.
  if (mFilter % 10 == 0) mUpdateCallback();
  ++mFilter;
}

DrawtimeElement::DrawtimeElement(const std::string& id) : RootElement(id) {
  layout = std::make_shared<LayoutElement>("Countdown Layout", LayoutElement::Layout::Horizontal);
  layout->SetAnchor({0, 0}, {1, 1});
  layout->SetEdgeInsets(0, 0, 0, 0);
  layout->horizontalLayout->spacing = 18;
  layout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  layout->horizontalLayout->childControlWidth = false;
  layout->horizontalLayout->childControlHeight = false;
  layout->horizontalLayout->childForceExpandWidth = false;
  layout->horizontalLayout->childForceExpandHeight = false;
  layout->SetParent(*this);
  for (int i = 0; i < 6; ++i) {
    // Colons go before tiles 2 and 4, which splits the six into pairs.
    if (i == 2 || i == 4) {
      // The colon sits a little high, level with the digits' middle.
      auto holder = std::make_shared<RootElement>("Colon");
      // The layout places the holder, which leaves the label inside free to keep its own offset.
      holder->SetSize({45, 120});
      holder->SetParent(*layout);
      auto colon = prizeui::Label("Text", ":", 90, engine::TextAnchor::MiddleCenter, {45, 120});
      colon->SetLocalPosition(engine::Vec2{0, 5});
      colon->SetParent(*holder);
    }
    auto digit = std::make_shared<DigitElement>(i);
    digit->SetSize({90, 120});
    digit->SetColor(prizeui::Hex("#1B6EB9"));
    digit->SetRadius(18);
    digit->SetParent(*layout);
    digitElements[static_cast<size_t>(i)] = digit;
  }
  behaviour = AddComponent<DrawtimeBehaviour>();
  // The behaviour lives on this element's own node, so it never outlives the element.
  behaviour->SetUpdateEvent([this] { UpdateDigits(); });
}

void DrawtimeElement::SetDrawtime(int64_t drawtime) {
  mDrawtime = drawtime;
  // A time already reached starts nothing, so countdownAction isn't run for it and the tiles stay
  // untouched.
  if (engine::Clock::Current().UnixSeconds() < drawtime) behaviour->StartUpdate();
}

void DrawtimeElement::UpdateDigits() {
  const int64_t r = mDrawtime - engine::Clock::Current().UnixSeconds();
  const int64_t hours = r / 3600;
  const int64_t rest = r - hours * 3600;
  const int64_t minutes = rest / 60;
  const int64_t seconds = r % 60;
  if (seconds < 0) {
    // Stopping comes first so that countdownAction may call SetDrawtime; in the other order the
    // new countdown would be stopped at once.
    behaviour->StopUpdate();
    if (countdownAction) countdownAction();
    return;
  }
  // With 45296 seconds left, hours is 12, rest 2096, minutes 34 and seconds 56, so the tiles read
  // 1, 2, 3, 4, 5, 6.
  const int64_t digits[6] = {r / 36000, hours % 10, rest / 600, minutes % 10, seconds / 10, seconds % 10};
  for (size_t i = 0; i < 6; ++i) digitElements[i]->SetDigit(static_cast<int>(digits[i]));
}

}  // namespace app
