// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/channel_signing.h"

#include <QMessageAuthenticationCode>

namespace corvaly {

namespace {

// Computes both robot signatures from one shared text, so that timestamp 5 and secret "k" give
// "5\nk".
QByteArray signedText(const QByteArray& secret, qint64 timestamp) {
  return QByteArray::number(timestamp) + '\n' + secret;
}

}  // namespace

QByteArray dingTalkSignature(const QByteArray& secret, qint64 timestampMs) {
  return QMessageAuthenticationCode::hash(signedText(secret, timestampMs), secret, QCryptographicHash::Sha256)
      .toBase64();
}

QByteArray feishuSignature(const QByteArray& secret, qint64 timestampSeconds) {
  // hash() takes the message first, then the key; both are byte arrays, so swapping them would
  // compile and yield another signature.
  return QMessageAuthenticationCode::hash(QByteArray(), signedText(secret, timestampSeconds),
                                          QCryptographicHash::Sha256)
      .toBase64();
}

}  // namespace corvaly
