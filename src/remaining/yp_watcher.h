#pragma once
// A seat watch at work: the remaining-ticket query of its route and day, run
// as the view and `yp` run it, pass after pass, paced by YpWatchPacer, each
// pass's rows handed to its YpHitTracker. Lives on the interface thread.

#include <QDateTime>
#include <QJsonArray>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/clock.h"
#include "app/shared_state.h"
#include "fetch/http_fetch.h"
#include "remaining/remaining_query.h"
#include "remaining/yp_watch.h"

namespace corvaly {

struct YpWatchJob {
  std::string hostName;  // handed to httpGet
  std::string address;   // the first page's, as buildYpUrl gives it
  std::string date;      // GBK yyyy-mm-dd, carried into the hits
  FetchLimits limits;
  SharedStatePtr shared;  // its listLock guards the watch's rows
  YpWatchScope scope;
  int intervalSeconds = 60;
};

// A hit as a record: field names and GBK values, the train number among them.
std::vector<std::pair<std::string, std::string>> ypHitFields(const YpHit& hit, const std::string& date);
// The hits as the alert command's rows.
QJsonArray ypHitRows(const std::vector<YpHit>& hits, const std::string& date);

class YpWatcher : public QObject, public YpReceiver {
  Q_OBJECT
 public:
  YpWatcher(YpWatchJob job, const Clock& clock, std::function<double()> jitter = randomJitter(),
            QObject* parent = nullptr);
  ~YpWatcher() override;  // aborts the pass in flight

  // The first pass runs at once.
  void start();
  // No further pass; the one in flight is aborted and reports no hits.
  void stop();
  // A pass is in flight: its workers have not all reported yet.
  bool busy() const { return progress_.has_value(); }
  const YpWatchJob& job() const { return job_; }
  QDateTime lastPassEnded() const { return lastPassEnded_; }  // invalid before the first
  QDateTime nextPassAt() const { return nextPassAt_; }
  int failuresInARow() const { return pacer_.failuresInARow(); }

 signals:
  void hitsFound(const std::vector<corvaly::YpHit>& hits);
  // After each pass, following its hits; `error` tells why a pass failed.
  void passEnded(bool succeeded, const QString& error);
  // After stop(), once the aborted pass has let go of its workers.
  void settled();

 private:
  void runPass();
  void fetchFailed_YP(const YpPageReport&) override {}
  void updateInfo_YP(const YpPageReport& report) override;
  void endPass();

  YpWatchJob job_;
  const Clock& clock_;
  YpQueryStatePtr state_;
  YpWatchPacer pacer_;
  YpHitTracker tracker_;
  std::optional<YpQueryProgress> progress_;  // of the pass in flight
  bool stopped_ = false;
  QTimer timer_;
  QDateTime lastPassEnded_;
  QDateTime nextPassAt_;
};

}  // namespace corvaly
