#pragma once
// The prize slot machine: three reels whose outcome the server decides, under a carousel of
// the collectable pieces. Everything moves by frames: the columns start 0, 15 and 30 frames
// apart, speed up over 60 frames to 70 units a frame, hold full speed until frame 360 or the
// answer, then run down column by column onto the rows that show the outcome; a win pulses
// for 60 frames. Five free spins a local day, five more after a video.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/my_scene.h"
#include "app/net/records.h"
#include "app/ui/button_element.h"
#include "app/ui/halo_element.h"
#include "app/ui/image_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/scroll_view_element.h"
#include "app/ui/text_element.h"

namespace app {

class PieceElement;
using PiecePtr = std::shared_ptr<Piece>;

class SlotMachineScene : public MyScene {
 public:
  static constexpr const char* kSceneName = "SlotMachineScene";

  // The server's prize list, shared with the piece scenes, which change its records in place.
  static inline std::vector<PiecePtr> onlinePieces;
  // The hand hint has been dismissed in this run.
  static inline bool showHand = false;

  static constexpr float slotMachineIdleSpeed = 0.3f;
  static constexpr float slotMachineMaxSpeed = 70.0f;
  static constexpr int32_t slotMachineSpeedUpSum = 60;
  static constexpr int32_t slotMachineSpeedDownSum = 180;
  static constexpr int32_t slotMachineMaxSpeedRunSum = 300;
  static constexpr float kCellHeight = 270;  // half the reel window
  static constexpr float kCellSize = 150;
  // The reel decorations that exist only here, in reel order.
  static const std::vector<std::string>& DecorationIcons();
  // A development build skips the video before the extra spins.
  static inline bool developmentBuild = false;

  bool piecesDidLoad = false;
  bool mLockButtons = false;
  int32_t maxPieceCount = 4;
  engine::Vec2 pieceSize{156, 240};
  float pieceMargin = 0, pieceContainerSize = 0, pieceSerialWidth = 0;
  engine::Vec2 slotMachineSize{900, 540};

  std::vector<std::vector<PiecePtr>> allPieces;
  int32_t rowCount = 0;
  int32_t slotCount = 0;
  float columnHeight = 0;
  std::vector<std::shared_ptr<ImageElement>> itemList;
  std::map<std::string, engine::SpritePtr> spriteDict;
  engine::RandomGenerator random{"SlotMachineScene"};  // reel orders and stop rows

  std::array<float, 3> slotMachineOffset{0, 0, 0};
  std::array<float, 3> slotMachineStopOffset{0, 0, 0};
  std::array<int32_t, 3> slotMachineColWaitSum{0, 15, 30};
  float slotMachineStartSpeed = 0;
  int32_t slotMachineCurrentSum = 0;
  int32_t slotMachineStopCurrentSum = 0;
  bool hadTrigger = false;
  bool runTrigger = false;
  bool startFetchTrigger = false;
  bool didFetchTrigger = false;
  bool pieceScaleTrigger = false;
  std::array<int32_t, 3> resultPieceIndexs{0, 0, 0};
  std::string resultCode = "null";
  int32_t resultNum = 0;
  int32_t pieceScaleAnimationSum = 60;
  int32_t pieceScaleAnimationCurrent = 0;
  // Speeds used on the last moving frame, per column (for tests and the dev overlay).
  std::array<float, 3> lastSpeeds{0, 0, 0};

  std::shared_ptr<ImageElement> bg;
  std::shared_ptr<HaloElement> halo;
  std::shared_ptr<ImageElement> ribbon;
  std::shared_ptr<ImageElement> slotMachineScreen;
  std::shared_ptr<ImageElement> slotMachine;
  std::shared_ptr<SlotButtonElement> spinButton;
  std::shared_ptr<TextElement> spinTimes;
  std::shared_ptr<SlotButtonElement> adButton;
  std::shared_ptr<RootElement> scrollViewBg;
  std::shared_ptr<ScrollViewElement> scrollView;
  std::shared_ptr<RootElement> pieceContainer;
  std::shared_ptr<ButtonElement> pieceButton;
  std::shared_ptr<ImageElement> hand;
  std::vector<std::shared_ptr<PieceElement>> pieceElements;

  SlotMachineScene();
  void LoadUI() override;
  void OnStart() override;
  void OnUpdate() override;
  void BackTap() override;
  void SpinTap();
  void AdTap();
  void PieceTap();
  void HelpTap();
  void ScrollValueChanged(engine::Vec2 value);

  // Carousel.
  void ConfigPiecesBubble();
  void UpdatePiecesBubblePosition(float offset);
  void UpdatePiecesBubble();
  // Reels.
  void ConfigSlotMachine();
  void UpdateSlotMachineSprite();
  void UpdateButtons();
  void RunSlotMachine();
  void UpdateSlotMachinePosition();
  void FetchSlotMachine();
  // Stores an answer and picks the rows each column stops on.
  void ApplyResult(const std::string& code, int32_t num);
  void StopSlotMachine();
  void UpdatePieceScaleAnimation();
  // The cell of a column and row, and its position while the reels roll.
  std::shared_ptr<ImageElement> Cell(int32_t column, int32_t row) const;
  static float ColumnCenterX(int32_t column);

 private:
  void BuildFromOnlinePieces();
  void DismissHand();
  void EndSpin();
  void DownloadImage(const std::string& url);
  // Copies of the online list, doubled until more than maxPieceCount.
  std::vector<PiecePtr> BubbleEntries() const;
  bool mScrollBound = false;
};

}  // namespace app
