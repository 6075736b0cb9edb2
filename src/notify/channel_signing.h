// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signatures the group-chat robots check when the robot has a signing
// secret. Both are Base64 of an HMAC-SHA256 over "timestamp\nsecret", keyed
// differently.

#include <QByteArray>

namespace corvaly {

// Keyed with the secret over "timestampMs\nsecret"; the caller URL-encodes it.
QByteArray dingTalkSignature(const QByteArray& secret, qint64 timestampMs);

// Keyed with "timestampSeconds\nsecret" over an empty message.
QByteArray feishuSignature(const QByteArray& secret, qint64 timestampSeconds);

}  // namespace corvaly
