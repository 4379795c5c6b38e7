#pragma once
// Every operation of the app's protocol: its path, how its request travels, whether it needs
// a signed-in user, and the economy call that answers it.

#include "common/json_text.h"
#include "server/economy/context.h"
#include "server/http/call.h"

#include <functional>
#include <string>
#include <vector>

namespace server::http {

enum class Form {
  SignedGet,
  PlainPost,
  EncryptedPost,
  ProviderNotice,  // a POST from the providers service, trusted by its own signature
};

enum class Caller {
  Anyone,      // no user needed
  AnyoneOrUser,  // a user when the request names one (checked), else anyone
  User,        // the request's uid must be a signed-in user (and, for POSTs, this device's)
};

struct Operation {
  std::string path;  // without the leading "/"
  Form form;
  Caller caller;
  std::function<common::Json(economy::Context&, const Call&)> run;
  bool event = false;  // an analytics event: limited as events, not as writes
};

// The operation table. `publicKeyBase64` is handed out by "login".
std::vector<Operation> Operations(const std::string& publicKeyBase64);

}  // namespace server::http
