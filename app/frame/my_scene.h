#pragma once
// The standard scene frame: a back button at the top left, the balance badge at the top
// right (hidden until a scene shows it), and the host's device back button and network
// reachability events.
#include <memory>

#include "app/frame/currency_element.h"
#include "app/frame/root_scene.h"
#include "app/host/bridge.h"
#include "app/ui/button_element.h"

namespace app {

class MyScene : public RootScene {
 public:
  std::shared_ptr<ButtonElement> backButton;
  std::shared_ptr<CurrencyElement> currency;

  // Makes sure the host callbacks are registered when the global node is created.
  void WillLoadUI() override;
  // Adds the back button and the badge above the scene's own content.
  void DidLoadUI() override;

  // The back button at the top left; scenes override it.
  virtual void BackTap();
  // The device back button: the front open window's BackTap, else the scene's.
  virtual void PhysicalBackButtonDidTap();

  // Sets RootScene::onGlobalObjectCreated to register the host's back-button and network
  // callbacks (keeping a hook already set). Safe to call more than once.
  static void InstallHostCallbacks();
  // What the registered callbacks do.
  static void NetworkStatusDidUpdate(Bridge::NetworkStatus status);
  static void BackButtonDidTap();
};

}  // namespace app
