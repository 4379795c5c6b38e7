/*
 * Stretches a template over this element and hands the particle systems found in its node tree to
 * one UIParticle component.
 */
#include "app/ui/particle_element.h"

#include <functional>

namespace app {

ParticleElement::ParticleElement(const std::string& id) : RootElement(id) {
  uiParticle = AddComponent<engine::UIParticle>();
  uiParticle->SetScale(1);
}

void ParticleElement::SetParticleName(const std::string& path) {
  template_ = std::make_shared<TemplateElement>("Particle", path);
  template_->SetAnchor({0, 0}, {1, 1});
  template_->SetOffsetMin({0, 0});
  template_->SetOffsetMax({0, 0});
  template_->SetParent(*this);
  if (!template_->instance) return;
  // Captured by reference so the lambda can call itself; a node's own systems are added before
  // those of its children.
  std::function<void(engine::Node&)> add = [&](engine::Node& n) {
    for (auto* ps : n.GetComponents<engine::ParticleSystem>()) uiParticle->AddParticleSystem(ps);
    for (auto& c : n.children()) add(*c);
  };
  add(*template_->instance);
}

}  // namespace app
