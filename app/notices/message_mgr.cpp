/*
 * Runs the message queue through its windows. SetupMessages opens the first one; OK sends
 * MessagesRead, and a successful answer advances MessageIndex and calls ShowMessageWindow again,
 * until the index reaches the end.
 */
#include "app/notices/message_mgr.h"

#include "app/frame/root_scene.h"
#include "app/net/client.h"
#include "app/notices/message_window.h"

namespace app {

MessageMgr& MessageMgr::only() {
  static MessageMgr mgr;
  return mgr;
}

void MessageMgr::SetupMessages(std::vector<Message> messages) {
  MessageCount = static_cast<int32_t>(messages.size());
  MessageIndex = 0;
  mMessages = std::move(messages);
  ++mGeneration;
  ShowMessageWindow();
}

void MessageMgr::ShowMessageWindow() {
  if (MessageIndex >= MessageCount || MessageIndex >= static_cast<int32_t>(mMessages.size())) return;
  const Message& message = mMessages[MessageIndex];
  auto window = std::make_shared<MessageWindow>(message);
  int32_t id = message.id;
  // Copied because the answer arrives later, when mMessages may have been replaced. If generation
  // 1 was captured and SetupMessages has since made it 2, the old answer changes nothing.
  int64_t generation = mGeneration;
  window->okCallback = [id, generation] {
    Client::only(RootScene::myBehaviour).MessagesRead({id}, [generation](bool success) {
      auto& mgr = MessageMgr::only();
      if (!success || generation != mgr.mGeneration) return;
      ++mgr.MessageIndex;
      mgr.ShowMessageWindow();
    });
  };
  RootScene::ShowWindow(window);
}

void MessageMgr::ShowMessageWindow(const Message& msg) {
  auto window = std::make_shared<MessageWindow>(msg);
  int32_t id = msg.id;
  window->okCallback = [id] { Client::only(RootScene::myBehaviour).MessagesRead({id}, [](bool) {}); };
  RootScene::ShowWindow(window);
}

}  // namespace app
