/*
 * Turns column values into plain integers and texts, builds the one-row and one-number shortcuts
 * on Query, and supplies the fallback ways of running a transaction that an engine need not write
 * itself.
 */
#include "server/store/store.h"

#include <optional>

namespace server::store {

std::int64_t Row::Int(std::size_t i) const {
  const Value& v = mValues.at(i);
  if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
  if (const auto* s = std::get_if<std::string>(&v)) {
    try {
      // Reads leading digits only, so "12abc" gives 12; text with no number or one too large
      // throws and becomes 0.
      return std::stoll(*s);
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

std::string Row::Text(std::size_t i) const {
  const Value& v = mValues.at(i);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
  return "";
}

bool Row::IsNull(std::size_t i) const { return std::holds_alternative<std::monostate>(mValues.at(i)); }

std::optional<Row> Transaction::One(std::string_view sql, const std::vector<Value>& params) {
  std::vector<Row> rows = Query(sql, params);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

std::int64_t Transaction::Scalar(std::string_view sql, const std::vector<Value>& params, std::int64_t fallback) {
  std::optional<Row> row = One(sql, params);
  // A NULL counts as missing too: SUM over no rows yields one row holding NULL, which gives the
  // fallback.
  if (!row || row->Size() == 0 || row->IsNull(0)) return fallback;
  return row->Int(0);
}

void Store::TransactThen(std::function<void(Transaction&)> work, Done done) {
  std::exception_ptr error;
  try {
    Transact(work);
  } catch (...) {
    error = std::current_exception();
  }
  done(error);
}

void ReadOrWrite(Store& store, const std::function<void(Transaction&)>& work) {
  try {
    store.Read(work);
  } catch (const ReadOnlyError&) {
    // The work starts again from its beginning, so anything it set outside the transaction on the
    // first try must bear being set twice.
    store.Transact(work);
  }
}

}  // namespace server::store
