#include "app/frame/my_scene.h"

#include "app/frame/net_error_window.h"
#include "app/frame/window_element.h"

namespace app {
namespace {
void RegisterHostCallbacks() {
  Bridge::SetNetworkStatusDidUpdateCallback(&MyScene::NetworkStatusDidUpdate);
  Bridge::SetBackButtonDidTapCallback(&MyScene::BackButtonDidTap);
}
bool gInstalled = false;
}  // namespace

void MyScene::InstallHostCallbacks() {
  if (gInstalled) return;
  gInstalled = true;
  auto previous = std::move(RootScene::onGlobalObjectCreated);
  RootScene::onGlobalObjectCreated = [previous] {
    if (previous) previous();
    RegisterHostCallbacks();
  };
}

void MyScene::WillLoadUI() {
  InstallHostCallbacks();
  RootScene::WillLoadUI();
}

void MyScene::DidLoadUI() {
  backButton = std::make_shared<ButtonElement>("Back");
  backButton->SetAnchor({0, 1});
  backButton->SetPivot({0, 1});
  backButton->SetSpriteName("Textures/back");
  backButton->SetLocalPosition(engine::Vec2{60, -60});
  backButton->onClick().AddListener([this] { BackTap(); });
  backButton->SetParent(*canvas);

  currency = std::make_shared<CurrencyElement>();
  currency->SetAnchor({1, 1});
  currency->SetPivot({1, 1});
  currency->SetLocalPosition(engine::Vec2{-60, -90});
  currency->SetParent(*canvas);
  currency->SetActive(false);

  // The network-error window goes with the old scene's windows; while the network is still
  // down the new scene shows it again, so it stays until the network is back.
  if (NetErrorWindow::NetErrorShow) LoadWindow(std::make_shared<NetErrorWindow>());
}

void MyScene::BackTap() { engine::Log::Info("Back tap"); }

void MyScene::PhysicalBackButtonDidTap() {
  if (container->GetWindowCount() >= 1) {
    WindowPtr front = container->FrontWindow();
    // A system window in front stays until its own condition ends; the window behind it
    // is hidden and is not closed blindly.
    if (!front || front->IsSystemWindow()) return;
    front->BackTap();
    return;
  }
  BackTap();
}

void MyScene::BackButtonDidTap() {
  if (auto* scene = dynamic_cast<MyScene*>(RootScene::GetCurrentSceneScript())) scene->PhysicalBackButtonDidTap();
}

void MyScene::NetworkStatusDidUpdate(Bridge::NetworkStatus status) {
  engine::Log::Info("Network status " + std::to_string(static_cast<int>(status)));
  if (status == Bridge::NetworkStatus::NotReachable) {
    if (NetErrorWindow::NetErrorShow) return;
    NetErrorWindow::NetErrorShow = true;
    RootScene::ShowWindow(std::make_shared<NetErrorWindow>());
    return;
  }
  if (!NetErrorWindow::NetErrorShow) return;
  NetErrorWindow::NetErrorShow = false;
  // By name: a window opened above the error window while offline stays.
  if (auto* scene = RootScene::GetCurrentSceneScript(); scene && scene->container)
    for (const WindowPtr& w : scene->container->mWindows)
      if (w->name() == NetErrorWindow::kId) {
        WindowPtr errorWindow = w;
        RootScene::DismissWindow(errorWindow);
        return;
      }
}

}  // namespace app
