#pragma once
// A framed window listing server records a page at a time, one 120-high row each: pulling
// past the end asks for the next page, pulling past the start reloads the first. mPage always
// names the page to ask for next; a failed page leaves it, so the next pull asks again.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/frame/my_window_element.h"
#include "app/ui/scroll_view_element.h"

namespace app {

template <class Item>
class PagedListWindow : public MyWindowElement {
 public:
  using Answer = std::function<void(bool, std::optional<std::vector<Item>>)>;
  static constexpr float kRowHeight = 120;

  int32_t mPage = 1;
  int32_t mSize = 50;
  std::shared_ptr<ScrollViewElement> scrollView;
  std::vector<Item> items;
  bool isLoading = false;

  // A pull while a page is on its way asks nothing and reports done at once, so the list's
  // pull gestures stay usable.
  void LoadNew(std::function<void()> done) { Load(true, std::move(done)); }
  void LoadMore(std::function<void()> done) { Load(false, std::move(done)); }

  void Clear() {
    mPage = 1;
    items.clear();
    for (auto& row : mRows) row->RemoveFromParent(*scrollView->content);
    mRows.clear();
    scrollView->content->SetSize({0, 0});
  }

  void Add(const std::vector<Item>& list) {
    for (const Item& item : list) {
      items.push_back(item);
      std::shared_ptr<RootElement> row = MakeRow(item);
      row->SetSize({RowWidth(), kRowHeight});
      row->SetParent(*scrollView->content);
      mRows.push_back(row);
    }
    scrollView->content->SetSize({RowWidth(), items.size() * kRowHeight});
  }

 protected:
  PagedListWindow(const std::string& id, const std::string& title, float topInset) : MyWindowElement(id, title) {
    bulletin->SetSize({1005, 1200});
    scrollView = std::make_shared<ScrollViewElement>("Scroll View");
    scrollView->SetAnchor({0, 0}, {1, 1});
    scrollView->SetEdgeInsets(0, 60, 0, topInset);
    scrollView->SetHorizontal(false);
    scrollView->SetVertical(true);
    scrollView->SetParent(*bulletin);
    auto& content = *scrollView->content;
    content.SetSize({0, canvas->GetCanvasSize().y});
    scrollView->AddContentColumn();
    // The scroll view is part of this window and goes with it.
    scrollView->SetLoadMoreAction([this](std::function<void()> done) { LoadMore(std::move(done)); });
    scrollView->SetLoadNewAction([this](std::function<void()> done) { LoadNew(std::move(done)); });
  }

  // Asks the server for one page; `answer` may never run if the window goes first.
  virtual void Fetch(int32_t page, int32_t size, Answer answer) = 0;
  virtual std::shared_ptr<RootElement> MakeRow(const Item& item) = 0;
  float RowWidth() { return bulletin->size().x - 120; }

 private:
  void Load(bool fresh, std::function<void()> done) {
    if (isLoading) {
      if (done) done();
      return;
    }
    isLoading = true;
    if (fresh) Clear();
    // Fetch runs the request on this window's own task host, so no answer arrives after the
    // window has gone (and the first page is asked for while it is still being built).
    Fetch(mPage, mSize, [this, done](bool ok, std::optional<std::vector<Item>> list) {
      if (ok && list) {
        Add(*list);
        ++mPage;  // an empty page too
      }
      isLoading = false;
      if (done) done();
    });
  }
  std::vector<std::shared_ptr<RootElement>> mRows;
};

}  // namespace app
