#pragma once
// The broken target shown when a level is cleared: three piece sprites whose pictures
// depend on the target ("Textures/Targets/Pieces/<n>_<i>").
#include <cstdint>
#include <string>

#include "app/platform/engine.h"

namespace app {

class TargetPieceBehaviour : public engine::Component {
 public:
  static constexpr const char* kPiecePath = "Textures/Targets/Pieces/";

  // The three piece renderers, wired by the template; when not wired they are found on the
  // children "P1", "P2" and "P3".
  engine::SpriteRenderer* p1 = nullptr;
  engine::SpriteRenderer* p2 = nullptr;
  engine::SpriteRenderer* p3 = nullptr;

  static std::string PiecePicture(int32_t target, int piece);
  // Picks the piece pictures of target n (0 on normal levels). A missing picture is logged
  // ("Not found " and the path) and the piece keeps what it had.
  void SetTargetNumber(int32_t n);

  void OnCreated() override;

 private:
  void Wire();
};

}  // namespace app
