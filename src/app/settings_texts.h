// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the settings window says in Chinese for the alert channels' own
// English words: the reasons a channel's value is refused, the channel
// types and keys, and why a test alert was not delivered. The English stays
// for the tooltip, where the user can pass it on. (The settings table words
// its own faults in both languages.)

#include <QString>
#include <string>

namespace corvaly {

// The reason a channel's check gives for refusing a value, as the window says it.
QString refusalText(const std::string& problem);
// The type as the window names it, e.g. 钉钉 for dingtalk; the id itself
// for one it does not know.
QString channelTypeText(const QString& id);
// The key of a channel type as its field is labelled, e.g. 地址 for url.
QString channelKeyText(const char* key);
// Why a test alert failed, from the delivery's English reason.
QString testFailureText(const QString& reason);

}  // namespace corvaly
