#pragma once
// The signed-in player as the server last described it; lives for the whole process.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

class User {
 public:
  enum class LoginFrom : int32_t { Never = -1, Guest = 0, Google = 1, Fackbook = 2, Apple = 3 };

  // Created on first use from the stored sign-in keys "uid", "login_from", "name", "avatar".
  static User& only();

  LoginFrom from = LoginFrom::Never;
  std::optional<std::string> name;
  std::optional<std::string> avatar;  // image URL
  std::optional<std::string> email;
  std::optional<std::string> idToken;
  std::optional<std::string> phone;
  int64_t expirationTime = -1;
  std::optional<std::string> publicKey;  // Base64 body of the server's RSA public key
  int32_t uid = 0;
  bool inviter = false;
  bool firstLogin = false;
  int32_t currencyDelta = 0;
  int32_t currency = 0;
  bool limitAd = false;
  bool limitShop = false;
  bool limitLogin = false;

  // The code friends enter to name this player as their inviter.
  std::string invitationCode() const { return std::to_string(uid); }

  // The player as the stored sign-in keys describe it, as a fresh process reads them.
  static User FromStore();

 private:
  User() = default;
};

// Named user attributes exchanged with the server by name.
class Attribute {
 public:
  static constexpr const char* NAME = "name";
  static constexpr const char* AGE = "age";

  static Attribute& only();

  std::string name;
  int32_t age = 0;

  static bool ContainProperty(const std::string& propertyName);
  // The attribute's text form ("" for an unknown name).
  std::string GetValue(const std::string& propertyName) const;
  // Text attributes take the text; integer attributes its decimal value (unchanged when it
  // is not a decimal integer).
  void SetValue(const std::string& propertyName, const std::string& propertyValue);
  static std::vector<std::string> GetNames(const std::vector<std::string>& args) { return args; }
};

}  // namespace app
