// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What lets a browser or a script into the home server: a password the user
// sets, kept only as a slow hash, and tokens printed once, kept only as a
// hash. Nothing here can give a secret back.

#include <QString>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvaly {

class LoginSecretsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A password's hash in libsodium's own string form (algorithm, limits and
// salt inside), slow on purpose. Throws LoginSecretsError when the machine
// cannot give the memory the hash needs.
std::string hashPassword(std::string_view password);
bool passwordMatches(const std::string& hash, std::string_view password);

// A new random token for scripts: 32 bytes, URL-safe base64 without padding.
std::string newAccessToken();
// The token's hash as stored (hex). A token is a long random key, so a fast
// hash keeps it as safe as a slow one keeps a password.
std::string tokenHash(std::string_view token);
// The same comparison in time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

// The file of the server's logins. It is the user's file: members this
// program does not know are kept as they are.
class LoginSecrets {
 public:
  // A missing file is no login at all; a damaged one throws
  // LoginSecretsError naming the file, and is never written over.
  static LoginSecrets load(const QString& path);

  bool hasAnyLogin() const { return passwordHash_.has_value() || !tokenHashes_.empty(); }
  bool acceptsPassword(std::string_view password) const;
  bool acceptsToken(std::string_view token) const;

  void setPassword(std::string_view password) { passwordHash_ = hashPassword(password); }
  // The new token, to be shown once; only its hash is kept.
  std::string addToken();
  void removeTokens() { tokenHashes_.clear(); }

  // Written atomically, readable by the user only. Throws FileWriteError.
  void save() const;

 private:
  QString path_;
  std::optional<std::string> passwordHash_;
  std::vector<std::string> tokenHashes_;
  std::string otherMembers_;  // the JSON object of members kept as they were
};

}  // namespace corvaly
