#pragma once
// The resale workers: one run for all three sources. A worker fetches its
// source's result page, offers every row to the admission rule, hands over to
// a receiver on the interface thread (the resale view, or the command line's
// collector) and, as its very last action, clears its source's busy flag.

#include <QThread>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/hand_over.h"
#include "core/settings.h"
#include "resale/resale_collection.h"
#include "resale/resale_sources.h"

namespace corvaly {

// What a worker tells its receiver when it ends.
struct ResaleReport {
  ResaleBoard source = ResaleBoard::S58;
  bool failed = false;  // the fetch failed or a date could not be read
  std::string error;    // why (UTF-8), for the command line
  int admitted = 0;     // posts it took into spList
};

// Implemented by an object living on the interface thread; the call runs
// there while the worker waits. Every worker makes exactly one such call,
// failed or not, unless its receiver is gone. The receiver redraws with
// ResaleCollection::updateInfo_SP.
class ResaleReceiver {
 public:
  virtual void updateInfo_SP(const ResaleReport& report) = 0;

 protected:
  ~ResaleReceiver() = default;
};

using ResaleTarget = HandOverTarget<ResaleReceiver>;

// What every worker of a collection shares.
struct ResaleJob {
  std::shared_ptr<ResaleCollection> collection;
  Settings settings;
  Clock clock;
  ResaleTarget target;
};

// Fetch, admit, hand over, clear the busy flag. Created running by the
// sources' launch(); deletes itself when finished.
class ResaleWorker : public QThread {
 protected:
  ResaleWorker(const ResaleSource& source, ResaleJob job, std::string url);
  void run() final;

 private:
  const ResaleSource& source_;
  ResaleJob job_;
  std::string url_;
};

// The three sources by the names the system gives them. The caller has set
// the source's busy flag; the worker clears it.
class TMyThread_SP_58 final : public ResaleWorker {
 public:
  static void launch(const ResaleJob& job, std::string url);

 private:
  TMyThread_SP_58(const ResaleJob& job, std::string url);
};

class TMyThread_SP_huoche final : public ResaleWorker {
 public:
  static void launch(const ResaleJob& job, std::string url);

 private:
  TMyThread_SP_huoche(const ResaleJob& job, std::string url);
};

class TMyThread_SP_huochepiao final : public ResaleWorker {
 public:
  static void launch(const ResaleJob& job, std::string url);

 private:
  TMyThread_SP_huochepiao(const ResaleJob& job, std::string url);
};

// Starts the worker of a source on url.
void launchResaleWorker(ResaleBoard source, const ResaleJob& job, std::string url);

}  // namespace corvaly
