/*
 * Puts the event system and its input settings on one node, with navigation events on.
 */
#include "app/ui/event_system_element.h"

namespace app {

EventSystemElement::EventSystemElement(const std::string& id) : RootElement(id) {
  eventSystem = AddComponent<engine::EventSystem>();
  eventSystem->sendNavigationEvents = true;
  inputModule = AddComponent<StandaloneInputModule>();
}

}  // namespace app
