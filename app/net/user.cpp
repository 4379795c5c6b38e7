/*
 * Builds the process-wide User from the key-value store and reads or writes the two Attribute
 * fields by name. A stored value that is missing or out of range leaves the User's own default in
 * place.
 */
#include "app/net/user.h"

#include "app/net/answer_reader.h"
#include "app/platform/engine.h"

namespace app {

User User::FromStore() {
  User user;
  auto& store = engine::KeyValueStore::Current();
  int32_t from = store.GetInt("login_from", -1);
  // The range is that of Guest to Apple: a stored 7 stays Never.
  if (from != -1 && from >= 0 && from <= 3) user.from = static_cast<LoginFrom>(from);
  std::string n = store.GetString("name");
  if (!n.empty()) user.name = n;
  std::string a = store.GetString("avatar");
  if (!a.empty()) user.avatar = a;
  int32_t id = store.GetInt("uid");
  if (id > 0) user.uid = id;
  return user;
}

User& User::only() {
  // The store is read once, on the first call; later changes to its keys do not reach this object.
  static User user = FromStore();
  return user;
}

Attribute& Attribute::only() {
  static Attribute attribute;
  return attribute;
}

bool Attribute::ContainProperty(const std::string& propertyName) {
  return propertyName == NAME || propertyName == AGE;
}

std::string Attribute::GetValue(const std::string& propertyName) const {
  if (propertyName == NAME) return name;
  if (propertyName == AGE) return std::to_string(age);
  return "";
}

void Attribute::SetValue(const std::string& propertyName, const std::string& propertyValue) {
  if (propertyName == NAME) {
    name = propertyValue;
  } else if (propertyName == AGE) {
    if (auto v = answer::ToStrictInt(Json(propertyValue))) age = *v;
  }
}

}  // namespace app
