#pragma once
// The resale workers: one run for all three sources. A worker fetches its
// source's result page, offers every row to the admission rule, hands over to
// a receiver on the interface thread (the resale view, or the command line's
// collector) and, as its very last action, clears its source's busy flag.

#include <QThread>
#include <memory>
#include <string>

#include "app/clock.h"
#include "app/hand_over.h"
#include "app/settings.h"
#include "resale/resale_collection.h"
#include "resale/resale_sources.h"

namespace corvaly {

// What a worker tells its receiver when it ends.
struct SpReport {
  SpSource source = SpSource::S58;
  bool failed = false;  // the fetch failed or a date could not be read
  std::string error;    // why (UTF-8), for the command line
  int admitted = 0;     // posts it took into spList
};

// Implemented by an object living on the interface thread; the call runs
// there while the worker waits. Every worker makes exactly one such call,
// failed or not, unless its receiver is gone. The receiver redraws with
// ResaleCollection::updateInfo_SP.
class SpReceiver {
 public:
  virtual void updateInfo_SP(const SpReport& report) = 0;

 protected:
  ~SpReceiver() = default;
};

using SpTarget = HandOverTarget<SpReceiver>;

// What every worker of a collection shares.
struct SpJob {
  std::shared_ptr<ResaleCollection> collection;
  Settings settings;
  Clock clock;
  SpTarget target;
};

// Fetch, admit, hand over, clear the busy flag. Created running by the
// sources' launch(); deletes itself when finished.
class ResaleWorker : public QThread {
 protected:
  ResaleWorker(const ResaleSource& source, SpJob job, std::string url);
  void run() final;

 private:
  const ResaleSource& source_;
  SpJob job_;
  std::string url_;
};

// The three sources by the names the system gives them. The caller has set
// the source's busy flag; the worker clears it.
class TMyThread_SP_58 final : public ResaleWorker {
 public:
  static void launch(const SpJob& job, std::string url);

 private:
  TMyThread_SP_58(const SpJob& job, std::string url);
};

class TMyThread_SP_huoche final : public ResaleWorker {
 public:
  static void launch(const SpJob& job, std::string url);

 private:
  TMyThread_SP_huoche(const SpJob& job, std::string url);
};

class TMyThread_SP_huochepiao final : public ResaleWorker {
 public:
  static void launch(const SpJob& job, std::string url);

 private:
  TMyThread_SP_huochepiao(const SpJob& job, std::string url);
};

// Starts the worker of a source on url.
void launchResaleWorker(SpSource source, const SpJob& job, std::string url);

}  // namespace corvaly
