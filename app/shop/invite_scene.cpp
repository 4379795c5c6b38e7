/*
 * Builds the invitations page as one scrolling column: a header with the reward, a board with the
 * player's own code, and a button that opens the friend list. A player who has not entered a
 * friend's code also gets an entry block on the board, whose elements are kept in inviteElements.
 * When a code is accepted, SubmitTap removes that block and swaps the board's picture, which gives
 * the layout LoadUI builds for a player who has entered one. FitContent has to follow any change
 * in the column's height.
 */
#include "app/shop/invite_scene.h"

#include "app/frame/menu_return.h"
#include "app/frame/root_scene.h"
#include "app/frame/toast.h"
#include "app/host/bridge.h"
#include "app/net/client.h"
#include "app/net/user.h"
#include "app/platform/weak.h"
#include "app/ui/backdrop.h"
#include "app/shop/friend_list_window.h"
#include "app/shop/invite_texts.h"
#include "app/ui/halo_element.h"
#include "app/ui/text_element.h"

namespace app {
namespace {

// An empty element with a height only; as a real child of the column it is counted by
// ContentHeight.
ElementPtr Spacing(float h) {
  auto s = std::make_shared<RootElement>("spacing");
  s->SetSize({0, h});
  return s;
}

std::shared_ptr<TextElement> Line(const std::string& id, engine::Vec2 size, int fontSize, const std::string& text) {
  auto t = std::make_shared<TextElement>(id);
  t->SetSize(size);
  t->SetAlignment(engine::TextAnchor::MiddleCenter);
  t->SetFontSize(fontSize);
  t->SetFontStyle(engine::FontStyle::Bold);
  t->SetText(text);
  return t;
}

}  // namespace

void InviteScene::LoadUI() {
  MyScene::LoadUI();
  const float w = canvas->GetCanvasSize().x;

  AddBackdrop(*canvas, "Textures/main_bg_2");

  scrollView = std::make_shared<ScrollViewElement>("Scroll View");
  scrollView->SetAnchor({0, 0}, {1, 1});
  scrollView->SetEdgeInsets(0, 0, 0, 0);
  scrollView->SetHorizontal(false);
  scrollView->SetVertical(true);
  scrollView->SetShowVerticalBar(false);
  scrollView->SetParent(*canvas);
  scrollView->AddContentColumn();

  auto& content = *scrollView->content;
  Spacing(180)->SetParent(content);
  BuildHeader(w);
  BuildBulletin(w);
  Spacing(500)->SetParent(content);
  auto list = std::make_shared<ButtonElement>("Invite list");
  list->SetSpriteName("Textures/invite_list");
  list->SetPressedSpriteName("Textures/invite_list_pressed");
  list->onClick().AddListener([this] { InviteListTap(); });
  list->SetParent(content);
  Spacing(132)->SetParent(content);
  // Comes last, because the height is the sum of the children present at this moment.
  FitContent();
}

void InviteScene::BuildHeader(float w) {
  auto header = std::make_shared<RootElement>("Header");
  header->SetSize({w - 120, 400});
  header->SetParent(*scrollView->content);
  auto title = std::make_shared<ImageElement>("Title", "Textures/invite_title");
  title->SetAnchor({0.5f, 0.75f});
  title->SetParent(*header);
  auto halo = std::make_shared<HaloElement>();
  halo->SetLocalScale({0.3f, 0.3f, 1});
  halo->SetParent(*header);
  auto gem = std::make_shared<ImageElement>("Currency", "Textures/currency_44");
  gem->SetAnchor({0.5f, 1});
  gem->SetLocalPosition(engine::Vec2{-90, -280});
  gem->SetParent(*header);
  // The halo takes its place from the gem, so this has to wait until the gem has been positioned.
  halo->SetAnchor({0.5f, 1});
  halo->SetLocalPosition(gem->GetLocalPosition());
  auto count = std::make_shared<TextElement>("Count");
  count->SetAnchor({0.5f, 1});
  count->SetLocalPosition(engine::Vec2{0, -280});
  count->SetAlignment(engine::TextAnchor::MiddleCenter);
  count->SetFontSize(108);
  count->SetFontStyle(engine::FontStyle::Bold);
  // The run of spaces keeps a gap between the plus sign and the number for the gem, which sits 90
  // to the left of the text's centre.
  count->SetText("+       " + std::to_string(invite::InviterReward()));
  count->SetFitSize({TextElement::kFitToText, 266});
  count->SetParent(*header);
}

void InviteScene::BuildBulletin(float w) {
  // Read once, while the page is built; a code accepted later changes the board through SubmitTap
  // instead.
  const bool entered = User::only().inviter;
  bulletin = std::make_shared<ImageElement>("Bulletin", entered ? kSmallBulletin : kLargeBulletin);
  bulletin->SetParent(*scrollView->content);
  bulletinLayout = std::make_shared<LayoutElement>("Bulletin Layout", LayoutElement::Layout::Vertical);
  bulletinLayout->SetAnchor({0, 0}, {1, 1});
  bulletinLayout->SetEdgeInsets(0, 0, 0, 0);
  bulletinLayout->verticalLayout->childAlignment = engine::TextAnchor::UpperCenter;
  bulletinLayout->verticalLayout->spacing = 0;
  bulletinLayout->SetParent(*bulletin);

  Spacing(50)->SetParent(*bulletinLayout);
  Line("Code Title", {w, 120}, 72, "My invitation code")->SetParent(*bulletinLayout);
  Line("Code Desc", {w, 80}, 48, "Successful invitation to win gems")->SetParent(*bulletinLayout);
  Spacing(30)->SetParent(*bulletinLayout);
  auto codeBg = std::make_shared<ImageElement>("Code Bg", "Textures/input_bg_big");
  codeBg->SetParent(*bulletinLayout);
  auto code = Line("My Code", {0, 0}, 72, User::only().invitationCode());
  // The text keeps to the stretch from 0.12 to 0.68 of the field's width, which leaves the left
  // end to the copy button and the right end to the share button.
  code->SetAnchor({0.12f, 0}, {0.68f, 1});
  code->SetEdgeInsets(0, 0, 0, 0);
  code->SetColor({0.99607843f, 0.59607846f, 0.35686275f, 1});
  code->SetParent(*codeBg);
  auto copy = std::make_shared<ButtonElement>("Copy Code");
  copy->SetSpriteName("Textures/code_copy");
  copy->SetAnchor({0, 0.5f});
  copy->SetPivot({0, 0.5f});
  copy->SetLocalPosition(engine::Vec2{36, 0});
  copy->onClick().AddListener([this] { CopyCodeTap(); });
  copy->SetParent(*codeBg);
  auto share = std::make_shared<ButtonElement>("Share Code");
  share->SetSpriteName("Textures/invite_share");
  share->SetAnchor({1, 0.5f});
  share->SetPivot({1, 0.5f});
  share->SetLocalPosition(engine::Vec3{0, 3, 0});
  share->onClick().AddListener([this] { ShareCodeTap(); });
  share->SetParent(*codeBg);

  if (!entered) BuildEntryBlock(w);
}

void InviteScene::BuildEntryBlock(float w) {
  // Puts an element on the board and also remembers it for removal. A part of this block added
  // without it would stay on the board after a code is accepted.
  auto add = [this](ElementPtr e) {
    e->SetParent(*bulletinLayout);
    inviteElements.push_back(std::move(e));
  };
  add(Spacing(150));
  add(Line("Input Title", {w, 120}, 72, "Input code"));
  add(Line("Input Desc", {w, 80}, 48, "Successful invitation to win gems"));
  add(Spacing(30));
  input = std::make_shared<InputFieldElement>("Input");
  invite::SetUpCodeField(*input, "Textures/input_bg_big");
  add(input);
  add(Spacing(180));
  submit = std::make_shared<ButtonElement>("Submit");
  submit->SetSpriteName("Textures/Buttons/button_submit");
  submit->SetInteractable(false);
  submit->onClick().AddListener([this] { SubmitTap(); });
  add(submit);
  invite::WireCodeField(*input, *submit);
}

float InviteScene::ContentHeight() const {
  float sum = 0;
  // The fixed parts give 180 + 400 + 500 + 132 = 1212, and the board and the list button add their
  // own heights. The gaps count because they are children too.
  for (auto& child : scrollView->content->children) sum += child->size().y;
  return sum;
}

void InviteScene::FitContent() {
  auto& content = *scrollView->content;
  content.SetSize({content.size().x, ContentHeight()});
}

void InviteScene::OnStart() {
  MyScene::OnStart();
  engine::Log::Info("Invite start");
}

void InviteScene::BackTap() {
  MyScene::BackTap();
  // Set before the scene changes, so it is already true when MainScene starts.
  MenuReturn::didBackWithAd = true;
  ChangeScene("MainScene");
}

void InviteScene::CopyCodeTap() {
  engine::Log::Info("Copy code button tap");
  Bridge::CopyText(std::to_string(User::only().uid));
  Toast::ShowToast("Copied", 2.0f);
}

void InviteScene::ShareCodeTap() {
  engine::Log::Info("Share code button tap");
  Bridge::ShareText(invite::ShareText(), invite::ShareLink(), [](bool) {});
}

void InviteScene::SubmitTap() {
  // The field is dropped once a code has been accepted, so a null input ends the tap here, as a
  // pending request does.
  if (mLockButtons || !input) return;
  engine::Log::Info("Submit button tap");
  mLockButtons = true;
  Weak<InviteScene> alive(this);
  Client::only(RootScene::myBehaviour).InvitationCodeInput(input->inputField->text(), [this, alive](bool ok, int32_t) {
    if (!alive) return;
    mLockButtons = false;
    if (!ok) return;
    bulletin->SetSpriteName(kSmallBulletin);
    // The elements leave the board before the list is cleared, since the loop needs the list to
    // find them. input and submit hold references of their own and are dropped as well, and the
    // height is measured last, when the board has its final form.
    for (auto& e : inviteElements) e->RemoveFromParent(*bulletinLayout);
    inviteElements.clear();
    input.reset();
    submit.reset();
    FitContent();
  });
}

void InviteScene::InviteListTap() {
  engine::Log::Info("Invite list button tap");
  // Each tap makes a new window, which asks for the first page itself, so the list is fetched
  // again on every opening.
  ShowWindow(std::make_shared<FriendListWindow>());
}

}  // namespace app
