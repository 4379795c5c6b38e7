#pragma once
// Shows a particle template as canvas content (falling leaves behind the logo).
#include <memory>
#include <string>

#include "app/platform/ui_particle.h"
#include "app/ui/root_element.h"
#include "app/ui/template_element.h"

namespace app {

class ParticleElement : public RootElement {
 public:
  explicit ParticleElement(const std::string& id);

  engine::UIParticle* uiParticle = nullptr;
  std::shared_ptr<TemplateElement> template_;

  void SetParticleName(const std::string& path);
  void SetParticleScale(float s) { uiParticle->SetScale(s); }
};

}  // namespace app
