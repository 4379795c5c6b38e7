/*
 * Draws one knife tile from three stacked images and colours them by whether the knife is owned,
 * whether it is the current choice and whether it was tapped last. UpdateState reads the first two
 * afresh, so it must be called again after either changes.
 */
#include "app/game/weapon_element.h"

#include "app/frame/global_settings.h"
#include "app/net/session_config.h"
#include "app/ui/default.h"

namespace app {

std::string WeaponElement::Picture(int32_t index) {
  return index == 0 ? "Textures/Weapons/default" : "Textures/Weapons/" + std::to_string(index);
}

bool WeaponElement::IsAvailable(int32_t index) { return index == 0 || UserConfig::weapons.count(index) > 0; }

WeaponElement::WeaponElement(int32_t index) : ButtonElement("Weapon_" + std::to_string(index + 1)), mIndex(index) {
  // The button has to let go of its image before that component is destroyed.
  button->SetTargetGraphic(nullptr);
  gameObject->DestroyComponent(image);
  image = nullptr;

  bg = std::make_shared<RadiusImageElement>("Bg");
  bg->SetAnchor({0, 0}, {1, 1});
  bg->SetEdgeInsets(10, 10, 10, 10);
  bg->SetRadius(24);
  bg->SetParent(*this);

  weapon = std::make_shared<ImageElement>("Weapon", Picture(index));
  weapon->SetPreserveAspect(true);
  weapon->SetLocalEulerAngles({0, 0, -45});
  weapon->SetAnchor({0, 0}, {1, 1});
  weapon->SetEdgeInsets(10, 10, 10, 10);
  weapon->SetParent(*this);

  fg = std::make_shared<ImageElement>("Fg", "Textures/weapon_fg_selected");
  fg->SetAnchor({0, 0}, {1, 1});
  fg->SetEdgeInsets(0, 0, 0, 0);
  fg->SetParent(*this);
  UpdateState(false);
}

void WeaponElement::UpdateState(bool selected) {
  const bool available = IsAvailable(mIndex);
  const bool chosen = GlobalSettings::weaponIndex == mIndex;
  bg->SetColor(available || chosen ? Default::weaponBgColor : Default::weaponDisabledBgColor);
  if (selected) {
    // A tapped knife that is not the current choice, such as one not owned, gets a faint dark
    // frame instead of the full one.
    fg->SetColor(chosen ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 0.25f));
  } else {
    fg->SetColor({1, 1, 1, 0});
  }
  weapon->SetColor(available ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 0.5f));
}

}  // namespace app
