#include "app/shop/friend_list_window.h"

#include "app/net/client.h"
#include "app/platform/weak.h"
#include "app/shop/friend_element.h"
#include "app/ui/default.h"
#include "app/ui/my_behaviour.h"
#include "app/ui/image_element.h"
#include "app/ui/text_element.h"

namespace app {
namespace {

class FirstPageRequest : public engine::Component {
 public:
  std::function<void()> start;
  void OnStart() override {
    if (auto run = std::move(start)) run();
  }
};

}  // namespace

FriendListWindow::FriendListWindow() : MyWindowElement("Friend List", "Friends") {
  bulletin->SetSize({1005, 1200});
  BuildTitle();

  scrollView = std::make_shared<ScrollViewElement>("Scroll View");
  scrollView->SetAnchor({0, 0}, {1, 1});
  scrollView->SetEdgeInsets(0, 60, 0, 220);
  scrollView->SetHorizontal(false);
  scrollView->SetVertical(true);
  scrollView->SetParent(*bulletin);
  scrollView->content->SetSize({0, Default::referenceResolution.y});
  scrollView->AddContentColumn();
  // The scroll view's node is under the window's: its actions never outlive the window.
  scrollView->SetLoadMoreAction([this](std::function<void()> done) { LoadMore(std::move(done)); });
  scrollView->SetLoadNewAction([this](std::function<void()> done) { LoadNew(std::move(done)); });
  // The window's host runs tasks only once the window is on a scene's stack: the first page is
  // asked for then, before its first frame there.
  AddComponent<FirstPageRequest>()->start = [this] { LoadNew(nullptr); };
}

void FriendListWindow::BuildTitle() {
  auto head = std::make_shared<RootElement>("Title");
  head->rectTransform();
  head->SetAnchor({0.5f, 1});
  head->SetPivot({0.5f, 1});
  head->SetSize({kRowWidth, 120});
  head->SetLocalPosition(engine::Vec2{0, -100});
  head->SetParent(*bulletin);
  struct Column {
    const char* id;
    const char* text;
    float from, to;
    engine::TextAnchor alignment;
  };
  const Column columns[] = {{"Date", "Time", 0, 1.0f / 3, engine::TextAnchor::MiddleLeft},
                            {"Name", "Name", 0.3f, 0.7f, engine::TextAnchor::MiddleCenter},
                            {"Reward", "Reward", 2.0f / 3, 1, engine::TextAnchor::MiddleRight}};
  for (const auto& c : columns) {
    auto t = std::make_shared<TextElement>(c.id);
    t->SetAnchor({c.from, 0}, {c.to, 1});
    t->SetEdgeInsets(0, 0, 0, 0);
    t->SetAlignment(c.alignment);
    t->SetFontSize(48);
    t->SetFontStyle(engine::FontStyle::Bold);
    t->SetColor(Default::mainTextColor);
    t->SetText(c.text);
    t->SetParent(*head);
  }
  auto line = std::make_shared<ImageElement>("Line");
  line->SetAnchor({0, 0}, {1, 0});
  line->SetPivot({0.5f, 0});
  line->SetEdgeInsets(0, 0, 0, 0);
  line->SetSize({0, 3});
  line->SetColor({0.8039216f, 0.89411765f, 1, 1});
  line->SetParent(*head);
}

void FriendListWindow::LoadNew(Done done) { Load(true, std::move(done)); }

void FriendListWindow::LoadMore(Done done) { Load(false, std::move(done)); }

void FriendListWindow::Load(bool fromStart, Done done) {
  if (isLoading) {
    if (done) done();
    return;
  }
  isLoading = true;
  if (fromStart) Clear();
  Weak<FriendListWindow> weak(this);
  // On the window's own host: a page still on its way when the window closes goes with it.
  Client::only(GetMyBehaviour())
      .FriendList(mPage, mSize, [this, weak, done](bool ok, std::optional<std::vector<Invitee>> list) {
        if (!weak) return;
        if (ok && list) {
          AddFriends(*list);
          ++mPage;
        }
        isLoading = false;
        if (done) done();
      });
}

void FriendListWindow::Clear() {
  mPage = 1;
  friends.clear();
  scrollView->content->RemoveAllChildren();
  scrollView->content->SetSize({0, 0});
}

void FriendListWindow::AddFriends(const std::vector<Invitee>& invitees) {
  for (const auto& invitee : invitees) {
    friends.push_back(invitee);
    auto row = std::make_shared<FriendElement>(invitee);
    row->SetSize({kRowWidth, kRowHeight});
    row->SetParent(*scrollView->content);
  }
  // The content spans the list's width (its anchors stretch it); only its height follows the rows.
  scrollView->content->SetSize({0, static_cast<float>(friends.size()) * kRowHeight});
}

}  // namespace app
