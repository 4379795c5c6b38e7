#pragma once
// Style constants every screen uses, the toolkit's base unit and its interpolation helper.
#include <cstdint>

#include "app/platform/engine.h"

namespace app {

struct ElementDefault {
  // The toolkit's base unit: the canvas's reference pixels per sprite unit, and the factor
  // other default sizes are derived from.
  static constexpr int32_t scale = 3;
};

struct Default {
  static constexpr engine::Vec2 referenceResolution{1125, 2436};
  static constexpr float referencePixelsPerUnit() { return static_cast<float>(ElementDefault::scale); }

  static constexpr engine::Color windowBgColor = engine::Color::FromRgb255(245, 252, 255);
  static constexpr engine::Color textBgColor = engine::Color::FromRgb255(255, 255, 255);
  static constexpr engine::Color textBgBorderColor = engine::Color::FromRgb255(197, 221, 235);
  static constexpr engine::Color mainTextColor = engine::Color::FromRgb255(37, 111, 197);
  static constexpr engine::Color mainPlaceholderColor = engine::Color::FromRgb255(161, 195, 234);
  static constexpr engine::Color weaponBgColor = engine::Color::FromRgb255(255, 255, 255);
  static constexpr engine::Color weaponDisabledBgColor = engine::Color::FromRgb255(114, 201, 236);
  static constexpr engine::Color currencyTextColor = engine::Color::FromRgb255(243, 173, 39);
  static constexpr engine::Color mainTextErrorColor = engine::Color::FromRgb255(197, 78, 37);
};

// (1 - w) * lhs + w * rhs, not clamped, componentwise.
struct Lerp {
  static constexpr float ret(float lhs, float rhs, float w) { return (1 - w) * lhs + w * rhs; }
  static constexpr engine::Vec2 ret(engine::Vec2 lhs, engine::Vec2 rhs, float w) {
    return {ret(lhs.x, rhs.x, w), ret(lhs.y, rhs.y, w)};
  }
  static constexpr engine::Vec3 ret(engine::Vec3 lhs, engine::Vec3 rhs, float w) {
    return {ret(lhs.x, rhs.x, w), ret(lhs.y, rhs.y, w), ret(lhs.z, rhs.z, w)};
  }
};

}  // namespace app
