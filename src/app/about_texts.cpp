// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the About window.

#include <QRegularExpression>

#include "app/about_window.h"
#include "core/gbk.h"

namespace corvaly {

namespace {

// Three fillers indent a line; four and a blank mark where a line wraps.
#define INDENT "\x7F\x7F\x7F"
#define WRAP "\x7F\x7F\x7F\x7F "

}  // namespace

std::string aboutFeatureText() {
  return utf8ToGbk(
      INDENT
      "出行买票不再困难，Corvaly来帮您，"
      "不去票务代理和火车站，就可以知道列车时刻表、余票数量等火车票信息。\r\n"
      "\r\n" INDENT "1.真正足不出户，在家里就可以查询余票数量；\r\n" INDENT
      "2.实时获取网上最新火车票转让信息；\r\n" INDENT "3.新票到达提醒，使你在工作的同时还能关注最新转" WRAP
      "让信息，不错过最佳购票时机；\r\n" INDENT "4.自定义设置火车票过滤条件，做到不错过每一个微" WRAP
      "小的机会。\r\n"
      "\r\n" INDENT "使用本软件即表示您已阅读并同意下方的免责声明。  ");
}

std::string aboutDisclaimerText() {
  return utf8ToGbk(
      "                                       免责声明\r\n"
      "\r\n" INDENT
      "凡使用本软件的用户，均应仔细阅读本声明。用户使用本软件，即视为已阅读并接受本声明的全部内容。\r\n"
      "\r\n"
      "1、因使用本软件的搜索功能而造成的任何损失，本软件不承担任何责任。\r\n"
      "\r\n"
      "2、通过本软件搜索到的网页上的信息、产品和服务由本软件自动搜集，本软件对其合法性不承担任何责任。\r\n"
      "\r\n"
      "3、本软件搜索到的内容不代表本软件的观点和立场。\r\n"
      "\r\n"
      "4、用户自行承担使用本软件搜索功能的风险。本软件不保证搜索结果满足用户的要求，不保证搜索服务不中断，"
      "也不保证搜索结果的安全性、正确性、及时性和合法性；因网络状况等技术原因而无法使用本软件的，本软件不承担"
      "责任。\r\n"
      "\r\n"
      "5、不希望被本软件搜集信息的网站，请以书面方式告知；未告知的，视为同意被搜集。\r\n"
      "\r\n"
      "6、任何单位或个人认为本软件搜索到的内容侵犯其合法权益的，可向本软件发出书面通知并提供权属证明，"
      "本软件收到后将移除相关内容。");
}

#undef INDENT
#undef WRAP

QString withCleanFillers(const QString& text) {
  // An en space is about as wide as a filler was drawn; the blank after an
  // inner run stays, so the continuation lines up behind the item number.
  static const QRegularExpression innerRun(QStringLiteral("(?<=[^\\n\\x7F])(\\x7F+)"));
  QString clean = text;
  clean.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  clean.replace(innerRun, QStringLiteral("\n\\1"));
  clean.replace(QChar(0x7F), QChar(0x2002));
  return clean;
}

}  // namespace corvaly
