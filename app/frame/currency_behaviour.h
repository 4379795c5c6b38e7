#pragma once
// Counts every live balance badge from the old balance to the new one over 180 frames.
#include <cstdint>
#include <vector>

#include "app/platform/engine.h"

namespace app {

class CurrencyElement;

class CurrencyBehaviour : public engine::Component {
 public:
  // Every live badge behaviour, in creation order (hidden ones too).
  static std::vector<CurrencyBehaviour*> activeCurrencys;

  CurrencyBehaviour();
  ~CurrencyBehaviour() override;

  // Starts the count on every live badge; plays the win sound once when the balance rose.
  static void UpdateCurrency();
  void UpdateCurrencyAni();
  void SetElement(CurrencyElement* element) { mElement = element; }

  void OnUpdate() override;
  void OnDestroyed() override;

  CurrencyElement* mElement = nullptr;
  int32_t mCurCurrency = 0;
  int32_t mDestCurrency = 0;
  bool mAniTrigger = false;
  float mCurTime = 0;
  float mDuration = 3;

 private:
  void Unregister();
  int mFrames = 0;
};

}  // namespace app
