#pragma once
// A remaining-ticket query: one worker per result page, all fetching at once.
// The first page's worker reads the pager and starts the others; every worker
// cuts its rows into its query's ypList and then hands over to a receiver on the
// interface thread (the main window, or the command line's collector), which
// decides from the report what to show.

#include <QThread>
#include <string>
#include <string_view>
#include <vector>

#include "app/hand_over.h"
#include "remaining/yp_query_state.h"

namespace corvaly {

// The status overlay's texts (UTF-8): while the first page is on its way, and
// after a page failed.
inline constexpr const char* kYpBusyText = "正在获取远程数据......";
inline constexpr const char* kYpFailedText = "远程数据源连接失败，稍候重试......";

// What one worker tells its receiver when it ends.
struct YpPageReport {
  unsigned queryId = 0;
  int page = 1;           // 1 for the first page
  bool first = true;
  bool failed = false;
  std::string error;      // why it failed (UTF-8), for the command line
  int pageCount = 0;      // first page: what its pager said (-1 to 99)
  int furtherPages = 0;   // first page: workers it started for pages 2 and on
  int rows = 0;           // rows it appended to ypList
};

// Implemented by an object living on the interface thread. Both calls run
// there while the worker waits.
class YpReceiver {
 public:
  // The page failed: its rows, or the rest of them, and for a first page the
  // further pages, are not coming. Followed by updateInfo_YP.
  virtual void fetchFailed_YP(const YpPageReport& report) = 0;
  // Every worker's last word, failed or not.
  virtual void updateInfo_YP(const YpPageReport& report) = 0;

 protected:
  ~YpReceiver() = default;
};

// The receiver and the object whose life decides whether it is still there.
using YpTarget = HandOverTarget<YpReceiver>;

// What every worker of one query shares.
struct YpQueryJob {
  std::string hostName;  // handed to httpGet
  YpQueryStatePtr state;
  unsigned queryId = 0;  // from beginYpQuery
  YpTarget target;
};

// Empties ypList under listLock and makes a new query current; rows that
// workers of earlier queries cut from now on are dropped. Returns its number.
unsigned beginYpQuery(YpQueryState& state);

// Starts the worker of the first result page (the address as buildYpUrl
// gives it, ending in "page=").
void startYpQuery(const YpQueryJob& job, const std::string& address);

// Tells, from the reports, when every page of one query is in.
class YpQueryProgress {
 public:
  explicit YpQueryProgress(unsigned queryId) : queryId_(queryId) {}
  // False for a report of another query, which is not counted.
  bool add(const YpPageReport& report);
  bool done() const;
  bool failed() const { return !failures_.empty(); }
  const std::vector<YpPageReport>& failures() const { return failures_; }
  int rows() const { return rows_; }

 private:
  unsigned queryId_;
  int reported_ = 0;
  int expected_ = -1;  // known once the first page has reported
  int rows_ = 0;
  std::vector<YpPageReport> failures_;
};

// The worker of one result page. Created running; deletes itself when done.
class TMyThread_YP : public QThread {
 public:
  static void launch(const YpQueryJob& job, std::string address, bool first, int page);

 protected:
  void run() override;

 private:
  TMyThread_YP(const YpQueryJob& job, std::string address, bool first, int page);
  // Cuts one row into a record and appends it, unless the query is no longer
  // current or the receiver is gone.
  bool getRowInfo_YP(std::string_view row);

  YpQueryJob job_;
  std::string address_;
  bool first_;
  int page_;
};

}  // namespace corvaly
