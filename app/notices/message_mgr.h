#pragma once
// Shows the player's server messages one after another. A message is marked read on the
// server when its OK is tapped (the read answer credits its reward); the next one shows only
// once that request succeeded, so a message that failed to be marked read stops the queue
// and comes back with the next fetch.
#include <cstdint>
#include <vector>

#include "app/net/records.h"

namespace app {

class MessageMgr {
 public:
  static MessageMgr& only();

  int32_t MessageCount = 0;
  int32_t MessageIndex = 0;
  std::vector<Message> mMessages;

  // Replaces the queue and shows its first message.
  void SetupMessages(std::vector<Message> messages);
  // Shows the message at MessageIndex, if any.
  void ShowMessageWindow();
  // Shows one message outside the queue; marking it read is not waited for.
  void ShowMessageWindow(const Message& msg);

 private:
  MessageMgr() = default;
  // Bumped by SetupMessages: answers for an older queue do not advance the new one.
  int64_t mGeneration = 0;
};

}  // namespace app
