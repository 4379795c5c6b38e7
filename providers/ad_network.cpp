/*
 * Makes a signed proof for a completed ad view and reports it to the game server. The proof is
 * filled in first, then signed, then posted, and the caller gets it back whether or not the post
 * succeeded.
 */
#include "providers/ad_network.h"

#include "common/base_url.h"
#include "common/crypto.h"
#include "common/json_text.h"
#include "providers/log.h"

#include <httplib.h>

namespace providers {

View AdNetwork::CompleteView(const std::string& userId, const std::string& adUnit, std::int64_t now) const {
  View view;
  view.proof.network = mSettings.adNetworkName;
  view.proof.adUnit = adUnit;
  view.proof.transactionId = common::HexLower(common::RandomBytes(16));
  view.proof.userId = userId;
  view.proof.timestamp = now;
  common::SignAdProof(view.proof, *mSettings.adNetworkKey);
  // An empty user id skips the request altogether, leaving `notified` false.
  view.notified = !userId.empty() && Notify(view.proof);
  return view;
}

bool AdNetwork::Notify(const common::AdProof& proof) const {
  std::string origin, base;
  if (!common::SplitBaseUrl(mSettings.gameServer, &origin, &base)) {
    LogLine("view " + proof.transactionId + " not told: the game server address is not http://");
    return false;
  }
  httplib::Client client(origin);
  // Notify runs on the caller's thread, so these limits, in seconds, bound its wait on a silent
  // server. A failed notice is logged and not retried.
  client.set_connection_timeout(2, 0);
  client.set_read_timeout(5, 0);
  httplib::Result result =
      client.Post(base + "s2s/ad_view", common::CompactJson(common::AdProofJson(proof)), "application/json");
  if (!result || result->status != 200) {
    LogLine("view " + proof.transactionId + " not told to the game server: " +
            (result ? std::to_string(result->status) : httplib::to_string(result.error())));
    return false;
  }
  return true;
}

}  // namespace providers
