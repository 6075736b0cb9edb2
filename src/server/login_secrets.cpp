// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/login_secrets.h"

#include <sodium.h>

#include <QFile>
#include <array>
#include <nlohmann/json.hpp>

#include "core/atomic_file.h"

namespace corvaly {
namespace {

// Hashes and checks passwords and access tokens with libsodium, and keeps the hashes in a JSON
// file. load takes the two known members out of the document and holds the rest as text, the
// accepts methods compare against what was read, and save puts the pieces together again.
// setPassword, addToken and removeTokens change memory only, so save has to follow for a change to
// last. Each helper that uses libsodium starts it first, as sodium_init may be called again.
void requireSodium() {
  if (sodium_init() < 0) throw LoginSecretsError("the cryptography library cannot start");
}

constexpr const char* kPasswordMember = "passwordHash";
constexpr const char* kTokensMember = "tokenHashes";

}  // namespace

std::string hashPassword(std::string_view password) {
  requireSodium();
  std::array<char, crypto_pwhash_STRBYTES> out{};
  if (crypto_pwhash_str(out.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_MODERATE,
                        crypto_pwhash_MEMLIMIT_MODERATE) != 0)
    throw LoginSecretsError("not enough memory to hash the password");
  return out.data();
}

bool passwordMatches(const std::string& hash, std::string_view password) {
  requireSodium();
  // libsodium's hash strings fit in crypto_pwhash_STRBYTES with their closing zero, so a stored
  // text of that length or more cannot be one.
  if (hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string newAccessToken() {
  requireSodium();
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // The encoded length counts the closing zero: 32 bytes make 43 characters, so the array has 44.
  std::array<char, sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)> text{};
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  return text.data();
}

std::string tokenHash(std::string_view token) {
  requireSodium();
  std::array<unsigned char, crypto_generichash_BYTES> digest{};
  // No key is passed, so the same token gives the same hash in every run and still matches after a
  // restart.
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  std::array<char, crypto_generichash_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  return hex.data();
}

bool sameSecret(std::string_view a, std::string_view b) {
  requireSodium();
  // The sizes are compared first because sodium_memcmp reads a.size() bytes from both.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

LoginSecrets LoginSecrets::load(const QString& path) {
  LoginSecrets secrets;
  secrets.path_ = path;
  QFile file(path);
  if (!file.exists()) return secrets;
  const auto damaged = [&](const std::string& why) {
    return LoginSecretsError(path.toStdString() + ": " + why + "; it is left as it is");
  };
  if (!file.open(QIODevice::ReadOnly)) throw damaged("cannot be read");
  const QByteArray bytes = file.readAll();
  // With exceptions off, a broken text gives a discarded value, which the object check below turns
  // into the damaged error.
  nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (!doc.is_object()) throw damaged("is not a JSON object");
  if (doc.contains(kPasswordMember)) {
    if (!doc[kPasswordMember].is_string()) throw damaged(std::string(kPasswordMember) + " is not a text");
    secrets.passwordHash_ = doc[kPasswordMember].get<std::string>();
    doc.erase(kPasswordMember);
  }
  if (doc.contains(kTokensMember)) {
    const auto& list = doc[kTokensMember];
    if (!list.is_array()) throw damaged(std::string(kTokensMember) + " is not a list");
    for (const auto& item : list) {
      if (!item.is_string()) throw damaged(std::string(kTokensMember) + " holds something other than a text");
      secrets.tokenHashes_.push_back(item.get<std::string>());
    }
    // Taken out so that otherMembers_ holds no hashes; otherwise save would write the tokens back
    // after removeTokens. list refers into doc, so this waits until the loop is done.
    doc.erase(kTokensMember);
  }
  secrets.otherMembers_ = doc.dump();
  return secrets;
}

bool LoginSecrets::acceptsPassword(std::string_view password) const {
  return passwordHash_ && passwordMatches(*passwordHash_, password);
}

bool LoginSecrets::acceptsToken(std::string_view token) const {
  const std::string hash = tokenHash(token);
  bool found = false;
  // Every stored hash is compared, so the time tells nothing of which matched.
  for (const auto& stored : tokenHashes_) found = sameSecret(stored, hash) || found;
  return found;
}

std::string LoginSecrets::addToken() {
  std::string token = newAccessToken();
  tokenHashes_.push_back(tokenHash(token));
  return token;
}

void LoginSecrets::save() const {
  // otherMembers_ is empty when load found no file, and parsing an empty text would throw.
  nlohmann::json doc =
      otherMembers_.empty() ? nlohmann::json::object() : nlohmann::json::parse(otherMembers_);
  if (passwordHash_) doc[kPasswordMember] = *passwordHash_;
  if (!tokenHashes_.empty()) doc[kTokensMember] = tokenHashes_;
  const std::string text = doc.dump(2) + "\n";
  writeFileAtomically(path_, QByteArrayView(text.data(), qsizetype(text.size())), 0600);
}

}  // namespace corvaly
