/*
 * Derives readable values from plain records: a word from an order's status and a brand from a
 * card's name.
 */
#include "app/net/records.h"

#include <algorithm>
#include <cctype>

namespace app {

std::string Record::GetStatusMessage() const {
  switch (status) {
    case Status::Processing: return "Processing";
    case Status::Pending: return "Pending";
    case Status::Success: return "Success";
    case Status::Failure: return "Failure";
    // A refused order is said so: "Pending" would promise a card that is not coming.
    case Status::Reject: return "Rejected";
    case Status::Waiting: return "Pending";
  }
  // Reached only by numbers outside the enum.
  return "";
}

// The search ignores case and the first match wins: "Amazon Google" gives Amazon. A card without a
// name is Unknown.
ShopCard::Kind ShopCard::kind() const {
  std::string lower = name.value_or("");
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.find("amazon") != std::string::npos) return Kind::Amazon;
  if (lower.find("google") != std::string::npos) return Kind::Google;
  if (lower.find("paypal") != std::string::npos) return Kind::Paypal;
  return Kind::Unknown;
}

}  // namespace app
