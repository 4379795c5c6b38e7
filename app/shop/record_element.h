#pragma once
// One row of the player's gift-card history: date, card and status, all in the status's colour.
#include "app/net/records.h"
#include "app/ui/root_element.h"

namespace app {

class RecordElement : public RootElement {
 public:
  explicit RecordElement(const Record& record);

  // The row's colour: error colour for Failure, its own for Reject, pale grey-blue for
  // Success, the main text colour otherwise.
  static engine::Color StatusColor(Record::Status status);
};

}  // namespace app
