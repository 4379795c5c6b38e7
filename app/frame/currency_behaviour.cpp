#include "app/frame/currency_behaviour.h"

#include <algorithm>

#include "app/frame/currency_element.h"
#include "app/frame/root_scene.h"
#include "app/net/user.h"

namespace app {

std::vector<CurrencyBehaviour*> CurrencyBehaviour::activeCurrencys;

namespace {
void PlayWinSound() {
  if (RootScene::globalAudioSource) RootScene::globalAudioSource->PlayOneShot("Sounds/win");
}
}  // namespace

CurrencyBehaviour::CurrencyBehaviour() { activeCurrencys.push_back(this); }

CurrencyBehaviour::~CurrencyBehaviour() { Unregister(); }

// A destroyed node may stay in memory while something holds it; it counts no more.
void CurrencyBehaviour::OnDestroyed() { Unregister(); }

void CurrencyBehaviour::Unregister() {
  activeCurrencys.erase(std::remove(activeCurrencys.begin(), activeCurrencys.end(), this), activeCurrencys.end());
}

void CurrencyBehaviour::UpdateCurrency() {
  for (CurrencyBehaviour* b : activeCurrencys) b->UpdateCurrencyAni();
  if (User::only().currencyDelta > 0) PlayWinSound();
}

void CurrencyBehaviour::UpdateCurrencyAni() {
  if (!mElement) return;
  mCurCurrency = User::only().currency - User::only().currencyDelta;
  mDestCurrency = User::only().currency;
  mCurTime = 0;
  mFrames = 0;
  mAniTrigger = true;
}

void CurrencyBehaviour::OnUpdate() {
  if (!mAniTrigger || !mElement) return;
  if (mCurTime >= mDuration) {
    mElement->UpdateCurrency(mDestCurrency);
    mAniTrigger = false;
    return;
  }
  // Time is counted in whole frames (a sum of 180 float steps falls just short of 3 s and
  // would end one frame late, a unit short of the balance).
  ++mFrames;
  mCurTime = static_cast<float>(mFrames) * 0.016666668f;
  double t = std::clamp(static_cast<double>(mCurTime) / mDuration, 0.0, 1.0);
  double value = mCurCurrency + (static_cast<double>(mDestCurrency) - mCurCurrency) * t;
  mElement->UpdateCurrency(static_cast<int32_t>(value));
}

}  // namespace app
