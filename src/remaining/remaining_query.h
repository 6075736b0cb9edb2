// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A remaining-ticket query: the first page's worker reads the pager and
// starts workers for the further pages, at most kRemainingPagesAtOnce
// fetching at a time; each takes the next page not yet taken until none is
// left. A paced caller starts each further page itself when its turn comes.
// Every page is cut into its query state's rows and then handed over to a
// receiver on the interface thread (the main window, or the command line's
// collector), which decides from the report what to show. A newer query
// aborts the transfers of older ones.

#include <QThread>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/hand_over.h"
#include "fetch/http_fetch.h"
#include "fetch/paced_fetch.h"
#include "remaining/remaining_query_state.h"
#include "sites/site_catalog.h"

namespace corvaly {

// The status overlay's texts (UTF-8): while the first page is on its way, and
// after a page failed.
inline constexpr const char* kRemainingBusyText = "正在获取远程数据......";
inline constexpr const char* kRemainingFailedText = "远程数据源连接失败，稍后再试！";

// A failed page as the overlay and `yp` say it (UTF-8): a page not
// recognised says so, a refusal names its status ("网站拒绝了请求（状态
// 429），稍后再试！"); every other failure keeps kRemainingFailedText.
std::string remainingFailedPageText(const FetchFailure& failure);

// What one worker tells its receiver when it ends.
struct RemainingPageReport {
  unsigned queryId = 0;
  int page = 1;  // 1 for the first page
  bool first = true;
  bool failed = false;
  FetchFailure failure;  // its kind, when failed
  std::string error;     // why it failed (UTF-8), for the command line
  int pageCount = 0;     // first page: what its pager said (-1 to 99)
  int furtherPages = 0;  // first page: workers it started for pages 2 and on
  int rows = 0;          // rows it appended to the state's rows
  int dropped = 0;       // rows left out for a key field the site would not show
  int emptied = 0;       // fields of its rows shown empty
};

// Implemented by an object living on the interface thread. Both calls run
// there while the worker waits.
class RemainingReceiver {
 public:
  // The page failed: its rows, or the rest of them, and for a first page the
  // further pages, are not coming. Followed by pageEnded.
  virtual void pageFailed(const RemainingPageReport& report) = 0;
  // Every worker's last word, failed or not.
  virtual void pageEnded(const RemainingPageReport& report) = 0;

 protected:
  ~RemainingReceiver() = default;
};

// The receiver and the object whose life decides whether it is still there.
using RemainingTarget = HandOverTarget<RemainingReceiver>;

// Pages of one query fetched at a time: each holds a thread, a connection and
// up to a whole page of memory.
inline constexpr int kRemainingPagesAtOnce = 6;

// What every worker of one query shares.
struct RemainingQueryJob {
  std::string hostName;  // handed to httpGet
  RemainingQueryStatePtr state;
  unsigned queryId = 0;  // from beginRemainingQuery
  RemainingTarget target;
  FetchLimits limits;
  // The first page's worker starts no further pages: the caller starts each
  // with startRemainingPage when its turn comes.
  bool furtherPagesByCaller = false;
  // Every page goes through it, and the scheduler that handed it out counts them.
  PacedFetch fetch = {};
  // How its pages are read: the description in effect when the job was made.
  SiteDescriptionPtr site = chooseSite("remaining").site;
};

// Empties the state's rows under listLock and makes a new query current; rows that
// workers of earlier queries cut from now on are dropped. Returns its number.
unsigned beginRemainingQuery(RemainingQueryState& state);

// Starts the worker of the first result page (the address as buildRemainingUrl
// gives it, ending in "page=").
void startRemainingQuery(const RemainingQueryJob& job, const std::string& address);
// Starts the worker of one further page (2 and on) of the same query.
void startRemainingPage(const RemainingQueryJob& job, const std::string& address, int page);

// Tells, from the reports, when every page of one query is in.
class RemainingQueryProgress {
 public:
  explicit RemainingQueryProgress(unsigned queryId) : queryId_(queryId) {}
  // False for a report of another query, which is not counted.
  bool add(const RemainingPageReport& report);
  bool done() const;
  unsigned queryId() const { return queryId_; }
  bool failed() const { return !failures_.empty(); }
  const std::vector<RemainingPageReport>& failures() const { return failures_; }
  int rows() const { return rows_; }
  int reported() const { return reported_; }  // pages that ended, failed or not
  int dropped() const { return dropped_; }
  int emptied() const { return emptied_; }

 private:
  unsigned queryId_;
  int reported_ = 0;
  int expected_ = -1;  // known once the first page has reported
  int rows_ = 0;
  int dropped_ = 0;
  int emptied_ = 0;
  std::vector<RemainingPageReport> failures_;
};

// Hands out the further pages of one query, each to one worker.
class RemainingPageTurns {
 public:
  explicit RemainingPageTurns(int lastPage, int firstPage = 2) : next_(firstPage), last_(lastPage) {}
  // The next page not yet taken, 0 when none is left.
  int take() {
    const int page = next_.fetch_add(1);
    return page <= last_ ? page : 0;
  }

 private:
  std::atomic<int> next_;
  const int last_;
};

// A worker of one query: the first page's, or one taking further pages in
// turn. Created running; deletes itself when done.
class RemainingPageWorker : public QThread {
 public:
  static void launch(const RemainingQueryJob& job, std::string address);
  static void launchPage(const RemainingQueryJob& job, std::string address, int page);

 protected:
  void run() override;

 private:
  RemainingPageWorker(const RemainingQueryJob& job, std::string address,
                      std::shared_ptr<RemainingPageTurns> turns);
  // Fetches and cuts one page and hands its report over.
  void runPage(int page);
  // Reads the pager and starts the workers of the further pages.
  void startFurtherPages(int pageCount, RemainingPageReport& report);
  // False once a newer query has begun.
  bool current() const;
  // Adds one row of `page` in page order, unless the query is no longer
  // current or the receiver is gone.
  bool appendRow(int page, RemainingTicketRow row);

  RemainingQueryJob job_;
  std::string address_;                        // the first page's; further pages append their number
  std::shared_ptr<RemainingPageTurns> turns_;  // empty for the first page's worker
};

}  // namespace corvaly
