// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/fetch_failure.h"

namespace corvaly {

// Turns a failure's kind into words: Chinese text for the user, with the status added for a
// refusal, and a fixed English name for the command line. Neither switch has a default, so a
// compiler that checks switches can point out a kind without its case.
std::string fetchFailureText(const FetchFailure& failure) {
  switch (failure.kind) {
    case FetchFailureKind::CouldNotConnect:
      return "远程数据源连接失败";
    case FetchFailureKind::RefusedBySite:
      return "网站拒绝了请求（状态 " + std::to_string(failure.status) + "）";
    case FetchFailureKind::TooSlow:
      return "网站响应太慢";
    case FetchFailureKind::TooLarge:
      return "页面过大";
    case FetchFailureKind::CutShort:
      return "页面传输中断";
    case FetchFailureKind::NotRecognised:
      // The constant is a string_view, which does not convert to std::string by itself.
      return std::string(kPageNotRecognisedText);
    case FetchFailureKind::Cancelled:
      return "已取消";
    case FetchFailureKind::LocalFailure:
      return "本机出错";
  }
  return "远程数据源连接失败";
}

const char* fetchFailureName(FetchFailureKind kind) {
  switch (kind) {
    case FetchFailureKind::CouldNotConnect:
      return "could not connect";
    case FetchFailureKind::RefusedBySite:
      return "refused by the site";
    case FetchFailureKind::TooSlow:
      return "too slow";
    case FetchFailureKind::TooLarge:
      return "too large";
    case FetchFailureKind::CutShort:
      return "cut short";
    case FetchFailureKind::NotRecognised:
      return "not recognised";
    case FetchFailureKind::Cancelled:
      return "cancelled";
    case FetchFailureKind::LocalFailure:
      return "local failure";
  }
  // Reached only by a value outside the enumerators, as from a cast.
  return "could not connect";
}

}  // namespace corvaly
