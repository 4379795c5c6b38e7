/*
 * Builds each toast from scratch as its own overlay canvas holding a rounded box and a text, then
 * hands it to a timer. Error codes take the same path once the table has given them a message.
 */
#include "app/frame/toast.h"

#include <memory>

#include "app/frame/root_scene.h"
#include "app/ui/canvas_element.h"
#include "app/ui/my_behaviour.h"
#include "app/ui/radius_image_element.h"
#include "app/ui/text_element.h"

namespace app {

const std::map<std::string, std::string>& Toast::ErrCodeLocalization() {
  // Built on the first call and kept until the process ends, so callers may hold the reference.
  static const std::map<std::string, std::string> mErrorCodeMap = {
      {"COINS.ARE.NOT.ENOUGH.TO.PAY", "Not enough gems"},
  };
  return mErrorCodeMap;
}

void Toast::ShowToast(const std::string& msg, float duration) {
  auto canvas = std::make_shared<CanvasElement>("Canvas");
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  canvas->SetOrder(1);
  canvas->KeepAliveWithNode();
  // Under the global node, which moves from scene to scene.
  if (RootScene::HasGlobalObject()) canvas->gameObject->SetParent(RootScene::globalObject.get());

  auto bg = std::make_shared<RadiusImageElement>("Bg");
  bg->SetRadius(24);
  bg->SetColor({0, 0, 0, 0.8f});
  auto* layout = bg->AddComponent<engine::HorizontalLayoutGroup>();
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  layout->spacing = 0;
  layout->childControlWidth = layout->childControlHeight = false;
  layout->childScaleWidth = layout->childScaleHeight = true;
  layout->childForceExpandWidth = layout->childForceExpandHeight = false;
  // The box takes its size from the text inside it, so a longer message gives a larger box.
  bg->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  bg->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  bg->SetParent(*canvas);

  auto text = std::make_shared<TextElement>("Text");
  text->SetAlignment(engine::TextAnchor::MiddleCenter);
  text->SetFontSize(72);
  text->SetFontStyle(engine::FontStyle::Bold);
  text->SetText(msg);
  // The width is fixed at 800 and the height follows the text.
  text->SetFitSize({800, TextElement::kFitToText});
  text->SetParent(*bg);

  // The box and text hang under this canvas, so the one delayed destroy covers the whole toast.
  canvas->GetMyBehaviour()->DelayDestroy(canvas, duration);
}

void Toast::ShowErrCode(const std::string& code, float duration) {
  if (code.empty()) return;
  const auto& map = ErrCodeLocalization();
  auto it = map.find(code);
  if (it != map.end()) ShowToast(it->second, duration);
}

}  // namespace app
