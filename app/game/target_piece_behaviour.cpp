/*
 * Puts the pictures of one target number on three sprite renderers: Wire finds the renderers,
 * SetTargetNumber loads the sprites into them.
 */
#include "app/game/target_piece_behaviour.h"

namespace app {

std::string TargetPieceBehaviour::PiecePicture(int32_t target, int piece) {
  return std::string(kPiecePath) + std::to_string(target) + "_" + std::to_string(piece);
}

void TargetPieceBehaviour::OnCreated() { Wire(); }

void TargetPieceBehaviour::Wire() {
  engine::SpriteRenderer** slots[3] = {&p1, &p2, &p3};
  const char* names[3] = {"P1", "P2", "P3"};
  for (int i = 0; i < 3; ++i) {
    // A slot already set is kept and a missing child leaves it null, so Wire can be run
    // repeatedly.
    if (*slots[i]) continue;
    if (engine::Node* child = node().Find(names[i]))
      *slots[i] = child->GetComponent<engine::SpriteRenderer>();
  }
}

void TargetPieceBehaviour::SetTargetNumber(int32_t n) {
  // Looks again for slots that are still empty, so the call does not depend on OnCreated having
  // run.
  Wire();
  engine::SpriteRenderer* pieces[3] = {p1, p2, p3};
  for (int i = 0; i < 3; ++i) {
    std::string path = PiecePicture(n, i + 1);
    engine::SpritePtr sprite = engine::Sprite::Load(path);
    if (!sprite) {
      engine::Log::Error("Not found " + path);
      continue;
    }
    if (pieces[i]) pieces[i]->SetSprite(std::move(sprite));
  }
}

}  // namespace app
