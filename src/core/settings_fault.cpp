// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings_fault.h"

#include <arpa/inet.h>

#include <QStringList>
#include <QUrl>
#include <algorithm>

#include "core/quiet_hours.h"

namespace corvaly {

namespace {

using P = SettingProblem;

bool isIpAddress(int family, const QString& text) {
  unsigned char address[16];
  return inet_pton(family, text.toLatin1().constData(), address) == 1;
}

bool isDigits(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// A name of labels (letters of any script, digits, - and _) between dots,
// one dot allowed at the end; a name whose last label is a number is an
// IPv4 address and must be a whole one, as 127.0.0. is not.
bool isHostName(const QString& name) {
  QStringList labels = name.split(QLatin1Char('.'));
  const bool rooted = labels.size() > 1 && labels.back().isEmpty();
  if (rooted) labels.removeLast();
  if (isDigits(labels.back())) return !rooted && isIpAddress(AF_INET, name);
  return std::all_of(labels.begin(), labels.end(), [](const QString& label) {
    return !label.isEmpty() && std::all_of(label.begin(), label.end(), [](QChar c) {
      return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_');
    });
  });
}

// Inside the brackets: an IPv6 address, with its interface after % if any.
bool isBracketedIpv6(const QString& inside) {
  const qsizetype percent = inside.indexOf(QLatin1Char('%'));
  if (percent < 0) return isIpAddress(AF_INET6, inside);
  const QString zone = inside.mid(percent + 1);
  const auto zoneChar = [](QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_');
  };
  return isIpAddress(AF_INET6, inside.left(percent)) && !zone.isEmpty() &&
         std::all_of(zone.begin(), zone.end(), zoneChar);
}

bool isPort(const QString& text) {
  bool ok = false;
  const int port = text.toInt(&ok);
  return isDigits(text) && text.size() <= 5 && ok && port >= 1 && port <= 65535;
}

// What a value of the form is, where the reader refuses a list for it.
const char* oneValueOf(SettingForm form) {
  switch (form) {
    case SettingForm::Host:
      return "one host";
    case SettingForm::WebAddress:
      return "one address";
    case SettingForm::WholeNumber:
      return "one number";
    case SettingForm::TimeSpan:
      return "one time span";
    case SettingForm::TrueOrFalse:
      return "true or false";
    case SettingForm::Proxy:
      return "one proxy address";
    case SettingForm::CommandLine:
      return "one command line (quote it when it holds a comma)";
    case SettingForm::FileName:
      return "one file name";
  }
  return "one value";
}

}  // namespace

std::optional<SettingProblem> plainValueProblem(const QString& text) {
  if (text.trimmed().isEmpty()) return P::Empty;
  if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('\t'))) return P::HoldsBlanks;
  return std::nullopt;
}

std::optional<SettingProblem> hostProblem(const QString& text) {
  if (const auto problem = plainValueProblem(text)) return problem;
  if (text.contains(QLatin1String("://")) || text.contains(QLatin1Char('/')) ||
      text.contains(QLatin1Char('?')) || text.contains(QLatin1Char('#')))
    return P::WantsBareHost;
  QString host = text;
  std::optional<QString> port;
  if (text.startsWith(QLatin1Char('['))) {
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (close < 0 || !isBracketedIpv6(text.mid(1, close - 1))) return P::WantsHost;
    const QString rest = text.mid(close + 1);
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':'))) return P::WantsHost;
    if (!rest.isEmpty()) port = rest.mid(1);
  } else {
    // More than one colon is an IPv6 address, which wants its brackets here.
    if (text.count(QLatin1Char(':')) > 1) return P::WantsHost;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
      host = text.left(colon);
      port = text.mid(colon + 1);
    }
    if (!isHostName(host)) return P::WantsHost;
  }
  if (port && !isPort(*port)) return P::WantsPort;
  return std::nullopt;
}

std::optional<SettingProblem> webAddressProblem(const QString& text) {
  if (const auto problem = plainValueProblem(text)) return problem;
  qsizetype start = -1;
  for (const char* scheme : {"http://", "https://"})
    if (text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
      start = static_cast<qsizetype>(qstrlen(scheme));
  if (start < 0) return P::WantsWebAddress;
  qsizetype end = start;
  while (end < text.size() && !QStringView(u"/?#").contains(text[end])) ++end;
  // Whatever a user name before @ holds, the host follows it.
  const QString authority = text.mid(start, end - start);
  const QString host = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
  return host.isEmpty() ? P::WantsWebAddress : hostProblem(host);
}

std::optional<SettingProblem> wholeNumberProblem(const QString& text, int least) {
  if (const auto problem = plainValueProblem(text)) return problem;
  bool ok = false;
  const int value = text.toInt(&ok);
  if (ok && value >= least) return std::nullopt;
  return P::WantsWholeNumber;
}

std::optional<SettingProblem> timeSpanProblem(const QString& text) {
  if (const auto problem = plainValueProblem(text)) return problem;
  if (QuietHours::read(text)) return std::nullopt;
  return P::WantsTimeSpan;
}

std::optional<SettingProblem> trueOrFalseProblem(const QString& text) {
  if (const auto problem = plainValueProblem(text)) return problem;
  const QString lower = text.toLower();
  if (lower == QLatin1String("true") || lower == QLatin1String("false")) return std::nullopt;
  return P::WantsTrueOrFalse;
}

std::optional<SettingProblem> proxyProblem(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  const bool knownScheme = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                           scheme == QLatin1String("socks5") || scheme == QLatin1String("socks5h");
  if (!url.isValid() || !knownScheme || url.host().isEmpty() || url.port() < 1) return P::WantsProxy;
  if ((!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() || url.hasFragment())
    return P::ProxyHoldsMore;
  // libcurl would read the text only up to a zero byte or take a blank as its end.
  if (address.contains(QChar(0)) || address.contains(QLatin1Char(' '))) return P::WantsProxy;
  return std::nullopt;
}

std::optional<SettingFault> valueFault(const SettingsKey& key, const QString& text) {
  std::optional<SettingProblem> problem;
  switch (key.form) {
    case SettingForm::Host:
      problem = hostProblem(text);
      break;
    case SettingForm::WebAddress:
      problem = webAddressProblem(text);
      break;
    case SettingForm::WholeNumber:
      problem = wholeNumberProblem(text, key.least);
      break;
    case SettingForm::TimeSpan:
      problem = timeSpanProblem(text);
      break;
    case SettingForm::TrueOrFalse:
      problem = trueOrFalseProblem(text);
      break;
    case SettingForm::Proxy:
      problem = proxyProblem(text);
      break;
    case SettingForm::CommandLine:
    case SettingForm::FileName:
      break;
  }
  if (!problem) return std::nullopt;
  return SettingFault{&key, *problem};
}

std::string englishText(const SettingFault& fault) {
  switch (fault.problem) {
    case P::Empty:
      return "is empty";
    case P::HoldsBlanks:
      return "holds blanks";
    case P::HoldsList:
      return std::string("holds a list, expected ") + oneValueOf(fault.key->form);
    case P::WantsBareHost:
      return "wants a host without scheme or path, e.g. 127.0.0.1:17811";
    case P::WantsHost:
      return "wants a host name or IP address, e.g. www.example.cn or 127.0.0.1";
    case P::WantsPort:
      return "wants a port from 1 to 65535";
    case P::WantsWebAddress:
      return "wants an http:// or https:// address";
    case P::WantsWholeNumber: {
      const char* unit = fault.key->unit == SettingUnit::Seconds ? " of seconds"
                         : fault.key->unit == SettingUnit::Days  ? " of days"
                                                                 : "";
      return std::string("wants a whole number") + unit + " from " + std::to_string(fault.key->least) + " up";
    }
    case P::WantsTimeSpan:
      return "wants two different times HH:MM-HH:MM, e.g. 23:00-06:00";
    case P::WantsTrueOrFalse:
      return "wants true or false";
    case P::WantsProxy:
      return "wants http://, https://, socks5:// or socks5h:// with a host and a port";
    case P::ProxyHoldsMore:
      return "holds more than scheme, host and port";
  }
  return "is not taken";
}

QString chineseText(const SettingFault& fault) {
  switch (fault.problem) {
    case P::Empty:
      return QStringLiteral("这一项不能为空");
    case P::HoldsBlanks:
      return QStringLiteral("这一项不能有空格");
    case P::HoldsList:
      return QStringLiteral("这一项只能填一个值");
    case P::WantsBareHost:
      return QStringLiteral("只填主机和端口，不要 http:// 和路径，例如 127.0.0.1:17811");
    case P::WantsHost:
      return QStringLiteral("请填主机名或 IP 地址，例如 www.example.cn 或 127.0.0.1");
    case P::WantsPort:
      return QStringLiteral("端口请填 1 到 65535");
    case P::WantsWebAddress:
      return QStringLiteral("请填 http:// 或 https:// 开头的地址");
    case P::WantsWholeNumber: {
      const QString unit = fault.key->unit == SettingUnit::Seconds ? QStringLiteral("（秒）")
                           : fault.key->unit == SettingUnit::Days  ? QStringLiteral("（天）")
                                                                   : QString();
      return QStringLiteral("请填 %1 以上的整数%2").arg(fault.key->least).arg(unit);
    }
    case P::WantsTimeSpan:
      return QStringLiteral("请填开始和结束两个不同的时刻，例如 23:00-06:00");
    case P::WantsTrueOrFalse:
      return QStringLiteral("请填 true 或 false");
    case P::WantsProxy:
      return QStringLiteral("请填 http://、https://、socks5:// 或 socks5h:// 开头、带主机和端口的地址");
    case P::ProxyHoldsMore:
      return QStringLiteral("代理地址只能有协议、主机和端口");
  }
  return QStringLiteral("这一项的格式不对");
}

}  // namespace corvaly
