// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a value is refused for its key, as a value: the reader words it in
// English for the command line, 设置 in Chinese, from the same fault and
// the key's own limits.

#include <QString>
#include <optional>
#include <string>

#include "core/settings_key.h"

namespace corvaly {

enum class SettingProblem {
  Empty,
  HoldsBlanks,
  HoldsList,
  WantsBareHost,  // a scheme or a path around the host
  WantsHost,
  WantsPort,  // 1 to 65535
  WantsWebAddress,
  WantsWholeNumber,  // from the key's least up
  WantsTimeSpan,
  WantsTrueOrFalse,
  WantsProxy,
  ProxyHoldsMore,  // a path, query or fragment after the port
};

struct SettingFault {
  const SettingsKey* key;
  SettingProblem problem;
  int line = 0;  // in the file read; 0 for a value typed in 设置
};

// The checks of one value's text (as the reader trims it); nothing when it
// is fine. Each key's check is one of these, chosen by its form.
std::optional<SettingProblem> plainValueProblem(const QString& text);
std::optional<SettingProblem> hostProblem(const QString& text);
std::optional<SettingProblem> webAddressProblem(const QString& text);
std::optional<SettingProblem> wholeNumberProblem(const QString& text, int least);
std::optional<SettingProblem> timeSpanProblem(const QString& text);
std::optional<SettingProblem> trueOrFalseProblem(const QString& text);
// http, https, socks5 or socks5h, a host and a port, nothing after them.
std::optional<SettingProblem> proxyProblem(const QString& address);

// What is wrong with text for key; nothing when the reader takes it.
std::optional<SettingFault> valueFault(const SettingsKey& key, const QString& text);

// "wants a whole number of seconds from 15 up", as the command line says it
// after the key.
std::string englishText(const SettingFault& fault);
// "请填 15 以上的整数（秒）", as 设置 says it beside the field.
QString chineseText(const SettingFault& fault);

}  // namespace corvaly
