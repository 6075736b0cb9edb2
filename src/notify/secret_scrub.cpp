// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/secret_scrub.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace corvaly {

namespace {

// Path and query pieces that name the service's calls ("send", "webhook",
// "open-apis") are short words; tokens are long or hold digits.
bool looksSecret(const QString& piece) {
  constexpr int kLongPiece = 12, kShortestPiece = 6;
  // "open-apis" (9 characters, no digit) stays readable, "ab12cd" (6, with digits) is hidden, and
  // so is anything of 12 characters or more.
  return piece.size() >= kLongPiece ||
         (piece.size() >= kShortestPiece &&
          std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isDigit(); }));
}

// Splits the path at slashes and the query at & and =, so names and values in the query are both
// judged. The pieces are decoded here; hiddenTexts adds their encoded forms.
void addPieces(const QString& address, QStringList& hidden) {
  const QUrl url(address);
  const QStringList pieces =
      url.path().split(QRegularExpression(QStringLiteral("[/]")), Qt::SkipEmptyParts) +
      url.query(QUrl::FullyDecoded).split(QRegularExpression(QStringLiteral("[&=]")), Qt::SkipEmptyParts);
  for (const QString& piece : pieces)
    if (looksSecret(piece)) hidden << piece;
  if (!url.password().isEmpty()) hidden << url.password();
}

// Longest first, so that a secret is not left half shown by a piece of it.
QStringList hiddenTexts(const Channel& channel, const QString& alsoHidden) {
  QStringList hidden = channel.secrets();
  for (const QString& secret : channel.secrets()) addPieces(secret, hidden);
  if (!alsoHidden.isEmpty()) addPieces(alsoHidden, hidden);
  // Loops over a copy, because the body appends to hidden. Two encodings are added since texts
  // differ in whether they escape / and :, so "a/b+" gives both "a%2Fb%2B" and "a/b%2B".
  for (const QString& secret : QStringList(hidden)) {
    hidden << QString::fromLatin1(QUrl::toPercentEncoding(secret));
    hidden << QString::fromLatin1(QUrl::toPercentEncoding(secret, "/:"));
  }
  // Replacing an empty text would put *** between the characters of the message.
  hidden.removeAll(QString());
  std::sort(hidden.begin(), hidden.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  return hidden;
}

}  // namespace

QString shownAddress(const QString& address) {
  const QUrl url(address);
  // A text without a host is not echoed even in part, since any of it might be the secret.
  if (!url.isValid() || url.host().isEmpty()) return QStringLiteral("(address)");
  return url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QString scrubSecrets(const Channel& channel, QString text, const QString& alsoHidden) {
  // Done while the address is still whole; once its pieces are replaced it would no longer match,
  // and the host could not be shown.
  if (!alsoHidden.isEmpty()) text.replace(alsoHidden, shownAddress(alsoHidden));
  for (const QString& secret : hiddenTexts(channel, alsoHidden))
    text.replace(secret, QLatin1String(kHiddenSecret));
  return text;
}

QString scrubCutEnd(const Channel& channel, QString text, const QString& alsoHidden) {
  for (const QString& secret : hiddenTexts(channel, alsoHidden))
    for (qsizetype n = secret.size() - 1; n >= kShortestHiddenBeginning; --n)
      if (text.endsWith(QStringView(secret).left(n))) {
        text.chop(n);
        return text + QLatin1String(kHiddenSecret);
      }
  return text;
}

}  // namespace corvaly
