#include "app/net/user.h"

#include <memory>

#include "app/net/answer_reader.h"
#include "app/platform/engine.h"

namespace app {
namespace {
std::unique_ptr<User>& Instance() {
  static std::unique_ptr<User> user;
  return user;
}
}  // namespace

User::User() {
  auto& store = engine::KeyValueStore::Current();
  int32_t from = store.GetInt("login_from", -1);
  if (from != -1 && from >= 0 && from <= 3) this->from = static_cast<LoginFrom>(from);
  std::string n = store.GetString("name");
  if (!n.empty()) name = n;
  std::string a = store.GetString("avatar");
  if (!a.empty()) avatar = a;
  int32_t id = store.GetInt("uid");
  if (id > 0) uid = id;
}

User& User::only() {
  auto& user = Instance();
  if (!user) user.reset(new User());
  return *user;
}

void User::ResetForTests() { Instance().reset(); }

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
