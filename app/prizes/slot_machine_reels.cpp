// The reels of the slot machine: building the columns, rolling them frame by frame, the rows
// an outcome stops on, the stop run and the win pulse.
#include <algorithm>
#include <cmath>

#include "app/frame/cooldown.h"
#include "app/frame/currency_behaviour.h"
#include "app/net/client.h"
#include "app/net/web_image.h"
#include "app/platform/weak.h"
#include "app/prizes/big_win_currency_window.h"
#include "app/prizes/slot_machine_scene.h"

namespace app {

namespace {
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
std::string IconOf(const PiecePtr& p) { return p && p->icon ? *p->icon : std::string(); }
}  // namespace

float SlotMachineScene::ColumnCenterX(int32_t column) { return (static_cast<float>(column) + 0.5f) * 300 - 450; }

std::shared_ptr<ImageElement> SlotMachineScene::Cell(int32_t column, int32_t row) const {
  size_t i = static_cast<size_t>(column * rowCount + row);
  return i < itemList.size() ? itemList[i] : nullptr;
}

void SlotMachineScene::ConfigSlotMachine() {
  std::vector<PiecePtr> candidates = onlinePieces;
  for (const std::string& name : DecorationIcons()) {
    auto deco = std::make_shared<Piece>();
    deco->icon = "Textures/SlotMachineScene/Pieces/" + name;
    candidates.push_back(deco);
  }
  allPieces.clear();
  for (int column = 0; column < 3; ++column) {
    std::vector<PiecePtr> list;
    for (auto& c : candidates) {
      const int32_t at = random.Next(static_cast<int32_t>(list.size()) + 1);
      list.insert(list.begin() + at, c);
    }
    allPieces.push_back(std::move(list));
  }
  // The separators stay; the cells of an earlier build go.
  for (auto& cell : itemList) slotMachineScreen->RemoveChild(*cell);
  itemList.clear();
  rowCount = static_cast<int32_t>(allPieces[0].size());
  slotCount = 3 * rowCount;
  for (int32_t i = 0; i < slotCount; ++i) {
    auto cell = std::make_shared<ImageElement>("Run_" + std::to_string(i + 1));
    cell->SetAnchor({0, 0});
    cell->SetRaycastTarget(false);
    cell->SetParent(*slotMachineScreen);
    itemList.push_back(cell);
  }
  columnHeight = slotMachineSize.y * 0.5f * static_cast<float>(rowCount);

  spriteDict.clear();
  for (auto& piece : allPieces[0]) {
    std::string icon = IconOf(piece);
    if (spriteDict.count(icon)) continue;
    if (StartsWith(icon, "http")) {
      spriteDict[icon] = engine::Sprite::Load("Textures/SlotMachineScene/Pieces/placehoder");
      DownloadImage(icon);
    } else if (icon.empty()) {
      // A prize sent without a picture still shows on the reels.
      spriteDict[icon] = engine::Sprite::Load("Textures/SlotMachineScene/Pieces/placehoder");
    } else {
      spriteDict[icon] = engine::Sprite::Load(icon);
      if (!spriteDict[icon]) engine::Log::Error("Not found " + icon);
    }
  }
  // Shown at once: waiting for a downloaded picture would leave the reels blank when no
  // piece has one.
  UpdateSlotMachineSprite();
}

void SlotMachineScene::UpdateSlotMachineSprite() {
  for (int32_t i = 0; i < slotCount && i < static_cast<int32_t>(itemList.size()); ++i) {
    const PiecePtr& piece = allPieces[static_cast<size_t>(i / rowCount)][static_cast<size_t>(i % rowCount)];
    auto it = spriteDict.find(IconOf(piece));
    auto& cell = itemList[static_cast<size_t>(i)];
    if (it != spriteDict.end() && it->second) {
      cell->SetSprite(it->second);
    } else {
      cell->SetColor({1, 1, 1, 0});
    }
    cell->SetSize({kCellSize, kCellSize});
  }
}

void SlotMachineScene::DownloadImage(const std::string& url) {
  auto* web = slotMachineScreen->GetComponent<WebImage>();
  if (!web) {
    web = slotMachineScreen->AddComponent<WebImage>();
    web->autoDelete = false;
    web->recordDownloads = false;  // the reels' pictures stay on disk
  }
  Weak<SlotMachineScene> alive(this);
  web->SetAsyncImage(url, [this, alive, url](engine::TexturePtr texture) {
    if (!alive || !texture) return;
    auto sprite = engine::Sprite::FromTexture(texture);
    sprite->SetName(url);
    spriteDict[url] = sprite;
    UpdateSlotMachineSprite();
  });
}

// Spinning -----------------------------------------------------------------------------------

void SlotMachineScene::RunSlotMachine() {
  slotMachineStartSpeed = hadTrigger ? 0 : slotMachineIdleSpeed;
  hadTrigger = true;
  slotMachineCurrentSum = 0;
  slotMachineStopCurrentSum = 0;
  runTrigger = true;
  startFetchTrigger = false;
  didFetchTrigger = false;
  resultCode = "null";
  resultNum = 0;
  for (int i = 0; i < 3; ++i)
    slotMachineStopOffset[static_cast<size_t>(i)] =
        static_cast<float>(slotMachineSpeedDownSum - 2 * slotMachineColWaitSum[static_cast<size_t>(2 - i)]) *
        slotMachineMaxSpeed * 0.5f;
}

void SlotMachineScene::UpdateSlotMachinePosition() {
  if (!piecesDidLoad || rowCount == 0) return;
  if (hadTrigger && !runTrigger) return;
  std::array<float, 3> speed{slotMachineIdleSpeed, slotMachineIdleSpeed, slotMachineIdleSpeed};
  if (runTrigger) {
    const int32_t n = slotMachineCurrentSum;
    const int32_t fullUntil = slotMachineSpeedUpSum + slotMachineMaxSpeedRunSum;
    if (n >= fullUntil && didFetchTrigger) {
      StopSlotMachine();
      return;
    }
    for (size_t j = 0; j < 3; ++j) {
      const int32_t wait = slotMachineColWaitSum[j];
      if (n < slotMachineSpeedUpSum) {
        speed[j] = n < wait ? 0
                            : slotMachineStartSpeed + (slotMachineMaxSpeed - slotMachineStartSpeed) *
                                                          static_cast<float>(n - wait) /
                                                          static_cast<float>(slotMachineSpeedUpSum - wait);
      } else {
        speed[j] = slotMachineMaxSpeed;
      }
    }
    if (n >= slotMachineSpeedUpSum && n < fullUntil && !startFetchTrigger) FetchSlotMachine();
    ++slotMachineCurrentSum;
  }
  lastSpeeds = speed;
  for (int32_t a = 0; a < 3; ++a) {
    const float offset = slotMachineOffset[static_cast<size_t>(a)];
    for (int32_t r = 0; r < rowCount; ++r) {
      float y = kCellHeight * static_cast<float>(r) + offset - kCellHeight;
      if (kCellHeight * static_cast<float>(r) + offset < -kCellHeight) y += columnHeight;
      Cell(a, r)->transform().SetLocalPosition({ColumnCenterX(a), y, 0});
    }
  }
  for (size_t a = 0; a < 3; ++a) {
    if (slotMachineOffset[a] < -columnHeight) slotMachineOffset[a] += columnHeight;
    slotMachineOffset[a] -= speed[a];
  }
}

void SlotMachineScene::FetchSlotMachine() {
  startFetchTrigger = true;
  Weak<SlotMachineScene> alive(this);
  Client::only(GetMyBehaviour()).SlotMachineGo([this, alive](bool success, std::string code, int32_t num) {
    if (!alive) return;
    if (success) {
      ApplyResult(code, num);
    } else {
      // The reels still run their course and stop on the rows they had; the buttons are free.
      mLockButtons = false;
    }
    didFetchTrigger = true;
  });
}

void SlotMachineScene::ApplyResult(const std::string& code, int32_t num) {
  resultCode = code;
  resultNum = num;
  std::vector<PiecePtr> candidates = allPieces[0];
  for (size_t i = 0; i < 3; ++i) {
    if (candidates.empty()) break;
    size_t k = static_cast<size_t>(random.Next(static_cast<int32_t>(candidates.size())));
    const auto& column = allPieces[i];
    int32_t found = -1;
    if (resultCode == "currency") {
      for (size_t r = 0; r < column.size() && found < 0; ++r)
        if (EndsWith(IconOf(column[r]), "gems")) found = static_cast<int32_t>(r);
    } else if (resultCode != "null") {
      for (size_t r = 0; r < column.size() && found < 0; ++r)
        if (column[r]->code && *column[r]->code == resultCode) found = static_cast<int32_t>(r);
    } else if (i == 0) {
      found = static_cast<int32_t>(k);
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      // Decorations have no code: any decoration matches a decoration.
      const auto& want = candidates[k]->code;
      for (size_t r = 0; r < column.size() && found < 0; ++r)
        if (column[r]->code == want) found = static_cast<int32_t>(r);
    }
    if (found >= 0) resultPieceIndexs[i] = found;
  }
}

void SlotMachineScene::StopSlotMachine() {
  const int32_t s = slotMachineStopCurrentSum;
  std::array<float, 3> p{};
  for (size_t i = 0; i < 3; ++i) {
    float length = static_cast<float>(slotMachineSpeedDownSum - 2 * slotMachineColWaitSum[2 - i]);
    p[i] = std::min(std::pow(static_cast<float>(s) / length, 0.3f), 1.0f);
  }
  ++slotMachineStopCurrentSum;
  for (int32_t a = 0; a < 3; ++a) {
    const size_t ua = static_cast<size_t>(a);
    for (int32_t r = 0; r < rowCount; ++r) {
      int32_t c = (r - resultPieceIndexs[ua] + 1 + rowCount) % rowCount;
      float y0 = kCellHeight * static_cast<float>(c) + (1 - p[ua]) * slotMachineStopOffset[ua];
      Cell(a, r)->transform().SetLocalPosition({ColumnCenterX(a), std::fmod(y0, columnHeight) - kCellHeight, 0});
      if (r == 0) slotMachineOffset[ua] = kCellHeight * static_cast<float>(c) - columnHeight;
    }
  }
  if (p[0] < 1 || p[1] < 1 || p[2] < 1) return;
  runTrigger = false;
  if (resultCode == "null") {
    EndSpin();
  } else {
    pieceScaleTrigger = true;
    pieceScaleAnimationCurrent = 0;
  }
}

void SlotMachineScene::EndSpin() {
  Cooldown::only().SlotMachine();
  UpdateButtons();
  mLockButtons = false;
}

void SlotMachineScene::UpdatePieceScaleAnimation() {
  if (!pieceScaleTrigger) return;
  float t = static_cast<float>(pieceScaleAnimationCurrent) / static_cast<float>(pieceScaleAnimationSum);
  float k = 1 + 2 * t * (1 - t);
  for (int32_t a = 0; a < 3; ++a)
    if (auto cell = Cell(a, resultPieceIndexs[static_cast<size_t>(a)])) cell->SetLocalScale({k, k, 1});
  if (pieceScaleAnimationCurrent < pieceScaleAnimationSum) {
    ++pieceScaleAnimationCurrent;
    return;
  }
  pieceScaleTrigger = false;
  if (resultCode == "currency") {
    auto window = std::make_shared<BigWinCurrencyWindow>(resultNum);
    window->tapAction = [] { CurrencyBehaviour::UpdateCurrency(); };
    LoadWindow(window);
  } else {
    // One fragment, whatever the answer's count.
    for (auto& piece : onlinePieces) {
      if (!piece->code || *piece->code != resultCode) continue;
      piece->current += 1;
      if (piece->current == piece->max) piece->status = Piece::Status::Waiting;
    }
    UpdatePiecesBubble();
  }
  EndSpin();
}

}  // namespace app
