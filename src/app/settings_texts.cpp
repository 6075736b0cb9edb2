// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings_texts.h"

#include <QRegularExpression>
#include <map>

namespace corvaly {

// Turns a check's reason into Chinese by exact match. The keys must equal the checks' wording to
// the letter; a reworded reason falls through to the general sentence below.
QString refusalText(const std::string& problem) {
  static const std::map<std::string, const char*> kTexts = {
      {"is empty", "这一项不能为空"},
      {"wants an http:// or https:// address", "请填 http:// 或 https:// 开头的地址"},
      {"wants an smtp:// or smtps:// address with a host", "请填 smtp:// 或 smtps:// 开头、带主机的地址"},
      {"wants one line", "只能填一行"},
      {"holds a zero byte", "这一项有不能用的字符"},
      {"wants POST, PUT or GET", "请填 POST、PUT 或 GET"},
      {"wants on or off", "请填 on 或 off"},
      {"takes {title}, {text} and {json} only in its query, after ?",
       "{title}、{text}、{json} 只能放在地址 ? 之后的查询部分"},
      {"wants a mail address such as me@example.org", "请填邮件地址，例如 me@example.org"},
      {"wants a name after \"notify.\"", "请给通道起个名字"},
      {"wants a name of one line without /", "名字只能一行，不能有 /"},
  };
  const auto found = kTexts.find(problem);
  if (found != kTexts.end()) return QString::fromUtf8(found->second);
  // The window's own reasons are Chinese already; a check it does not know
  // yet still speaks Chinese here, with its own words in the tooltip.
  const QString text = QString::fromStdString(problem);
  // One Latin letter anywhere marks the text as untranslated, so a Chinese reason meant to pass
  // through must hold none. An empty reason has no letters and comes back empty.
  return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))) ? QStringLiteral("这一项的格式不对")
                                                                       : text;
}

// An id without an entry is returned unchanged, so a new channel type still shows a readable name
// before it gets a row here.
QString channelTypeText(const QString& id) {
  static const std::map<QString, const char*> kNames = {
      {QStringLiteral("ntfy"), "ntfy"},           {QStringLiteral("bark"), "Bark"},
      {QStringLiteral("serverchan"), "Server酱"}, {QStringLiteral("pushplus"), "PushPlus 推送加"},
      {QStringLiteral("dingtalk"), "钉钉"},       {QStringLiteral("feishu"), "飞书"},
      {QStringLiteral("wecom"), "企业微信"},      {QStringLiteral("telegram"), "Telegram"},
      {QStringLiteral("slack"), "Slack"},         {QStringLiteral("discord"), "Discord"},
      {QStringLiteral("webhook"), "自定义网址"},  {QStringLiteral("email"), "邮件"},
  };
  const auto found = kNames.find(id);
  return found == kNames.end() ? id : QString::fromUtf8(found->second);
}

// The key must not be null, since the lookup builds a std::string from it. A key without a label
// is shown as it is.
QString channelKeyText(const char* key) {
  static const std::map<std::string, const char*> kLabels = {
      {"url", "地址"},        {"server", "服务器"},
      {"key", "密钥"},        {"token", "令牌"},
      {"secret", "签名密钥"}, {"chat", "会话"},
      {"method", "请求方法"}, {"contentType", "内容类型"},
      {"body", "正文模板"},   {"successKeyword", "成功关键词"},
      {"user", "用户名"},     {"password", "密码"},
      {"from", "发件人"},     {"to", "收件人"},
      {"tls", "加密"},
  };
  const auto found = kLabels.find(key);
  return found == kLabels.end() ? QString::fromLatin1(key) : QString::fromUtf8(found->second);
}

// Sorts a failure by words in its reason; the first group that matches wins, so the order matters.
// "Connection timed out" also contains "connect", but the timeout test stands earlier and it is
// told as a late answer.
QString testFailureText(const QString& reason) {
  // Anchored at the start and matched before lowercasing, so case counts: "HTTP status 503" gives
  // 503, while the same words later in a reason do not match.
  static const QRegularExpression status(QStringLiteral("^HTTP status (\\d+)"));
  if (const QRegularExpressionMatch m = status.match(reason); m.hasMatch())
    return QStringLiteral("服务回答出错（HTTP %1）").arg(m.captured(1));
  // The words sought below are all lowercase, so the reason is lowered once and its own capitals
  // make no difference.
  const QString lower = reason.toLower();
  if (lower.contains(QLatin1String("timed out")) || lower.contains(QLatin1String("timeout")) ||
      lower.contains(QLatin1String("too slow")))
    return QStringLiteral("服务没有按时回答");
  if (lower.contains(QLatin1String("resolve")) || lower.contains(QLatin1String("connect")) ||
      lower.contains(QLatin1String("refused")))
    return QStringLiteral("连不上服务，请检查地址和网络");
  if (lower.contains(QLatin1String("starttls")) || lower.contains(QLatin1String("ssl")) ||
      lower.contains(QLatin1String("tls")) || lower.contains(QLatin1String("certificate")))
    return QStringLiteral("加密连接没有建立");
  // "auth" is a fragment on purpose wide enough for "Authentication failed" and "unauthorized"
  // alike.
  if (lower.contains(QLatin1String("login")) || lower.contains(QLatin1String("auth")))
    return QStringLiteral("服务不接受登录");
  // Whatever matched nothing ends here, an empty reason included; the original words are not
  // carried into the text.
  return QStringLiteral("服务没有收下这条提醒");
}

}  // namespace corvaly
