// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a fetch or the reading of its page failed, as a kind the program can
// act on and show, with the detail (libcurl's wording, an address) beside it
// for the command line. Callers decide by the kind, never by the wording.

#include <stdexcept>
#include <string>
#include <string_view>

namespace corvaly {

enum class FetchFailureKind {
  CouldNotConnect,  // no connection within the limits, refused, unknown host or a bad address
  RefusedBySite,    // the site answered with an error status
  TooSlow,          // connected, then too slow or not complete in time
  TooLarge,         // the body passed the cap
  CutShort,         // the connection ended before the page was complete
  NotRecognised,    // an answer came, but not a page of the kind asked for
  Cancelled,        // a newer query or leaving the program ended it
  LocalFailure,     // on our side: out of memory, a file that could not be written
};

inline constexpr int kFetchFailureKindCount = 8;

struct FetchFailure {
  FetchFailureKind kind = FetchFailureKind::CouldNotConnect;
  int status = 0;  // the site's HTTP status for RefusedBySite, else 0
};

class FetchError : public std::runtime_error {
 public:
  FetchError(FetchFailureKind kind, const std::string& detail, int status = 0)
      : std::runtime_error(detail), failure_{kind, status} {}
  FetchFailureKind kind() const { return failure_.kind; }
  const FetchFailure& failure() const { return failure_; }

 private:
  FetchFailure failure_;
};

// The page was fetched but is not a result page of its site (the site
// changed its layout, or sent something else).
class PageNotRecognised : public FetchError {
 public:
  explicit PageNotRecognised(const std::string& detail)
      : FetchError(FetchFailureKind::NotRecognised, detail) {}
};

// The text a user is shown for a failure (UTF-8), the status included for a
// refusal: "网站拒绝了请求（状态 403）".
std::string fetchFailureText(const FetchFailure& failure);

// The kind's name in corvaly-cli's summaries: "too slow", "refused by the site".
const char* fetchFailureName(FetchFailureKind kind);

inline constexpr std::string_view kPageNotRecognisedText = "页面无法识别，网站可能已改版";

}  // namespace corvaly
