// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Takes a channel's secrets out of a text before anyone sees it: libcurl's
// messages and the services' answers may repeat the address, and the
// addresses of several services hold the key or token.

#include <QString>

#include "notify/channel_config.h"

namespace corvaly {

inline constexpr const char* kHiddenSecret = "***";
// A secret's beginning this long or longer, left at the end of a cut text,
// tells too much of it.
inline constexpr int kShortestHiddenBeginning = 8;

// The address as it may be shown: scheme, host and port.
QString shownAddress(const QString& address);

// Every secret of the channel, the pieces of its addresses' paths and
// queries, and `alsoHidden` (the address a request went to), each also
// percent-encoded, replaced by ***; alsoHidden becomes its shown address.
QString scrubSecrets(const Channel& channel, QString text, const QString& alsoHidden = {});

// For a text cut short, after scrubSecrets: the beginning of any of those
// secrets (kShortestHiddenBeginning characters or more) that ends the text
// is replaced by *** too.
QString scrubCutEnd(const Channel& channel, QString text, const QString& alsoHidden = {});

}  // namespace corvaly
