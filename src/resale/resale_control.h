// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting, stopping and pacing a resale collection, without widgets: the
// checks before a start, the states of the start button, the input fields and
// the tray item 终止搜票, and the collection timer, which starts at most one
// worker per source on each tick. The resale view and the command line drive
// the same object; the view only shows the states it is told.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "resale/resale_sources.h"
#include "resale/resale_workers.h"

namespace corvaly {

enum class ResaleInputField { StartStation, ArriveStation, StartTime };

// Why a start was refused. With focusOnly the field only takes the focus.
struct ResaleInputHint {
  ResaleInputField field;
  bool focusOnly;
  bool dateCallout;  // the date callout rather than the text one
  std::string text;  // GBK
  int picture;       // in the main window's picture list
};

// Nothing when the query may start: both stations or a train number, and a
// date that is empty or not before today. Texts are taken as they stand. A
// date other than yyyy-mm-dd throws ResaleDateError.
std::optional<ResaleInputHint> checkResaleQuery(const ResaleQuery& query, const Clock& clock);

// Captions of the start button, UTF-8: the same words before the first start
// and after a stop.
inline constexpr const char* kResaleCaptionIdle = "开始搜索";
inline constexpr const char* kResaleCaptionCollecting = "正在搜索";

// Whether a collection runs: from a start to a stop, 终止搜票 or the end of
// a single pass.
enum class ResaleRunState { Idle, Collecting };

// What the view shows of the collection: whether it runs, the button's
// caption and picture, whether the timer runs, the tray item 终止搜票 and
// the departure, arrival and train fields.
struct ResaleControlState {
  ResaleRunState run = ResaleRunState::Idle;
  const char* caption = kResaleCaptionIdle;
  int picture = 0;  // 0 the green arrow, 1 the pause bars, 2 the puzzled face
  bool timerOn = false;
  bool trayStopEnabled = false;
  bool inputsEnabled = true;

  // The caption by its text: one literal may stand at more than one address.
  bool operator==(const ResaleControlState& o) const {
    return run == o.run && std::string_view(caption) == std::string_view(o.caption) && picture == o.picture &&
           timerOn == o.timerOn && trayStopEnabled == o.trayStopEnabled && inputsEnabled == o.inputsEnabled;
  }
};

// The transitions; what a transition does not name stays as it was.
ResaleControlState resaleStarted(ResaleControlState state, bool autoCollect);
ResaleControlState resaleStopped(ResaleControlState state);
ResaleControlState resaleSinglePassEnded(ResaleControlState state);
ResaleControlState resaleTrayStopped(ResaleControlState state);

// The side that owns the fields: the resale view, or the command line.
class ResaleControlHost {
 public:
  virtual ResaleQuery currentQuery() const = 0;  // the fields' texts now (GBK)
  virtual bool keepCollecting() const = 0;       // read at the end of every pass
  virtual void controlStateChanged(const ResaleControlState& state) = 0;

 protected:
  ~ResaleControlHost() = default;
};

inline constexpr int kResaleFirstTickMs = 3;
inline constexpr int kResalePassIntervalMs = 5000;

class ResaleCollectionControl : public QObject {
 public:
  // The job's target receives every worker's hand-over.
  ResaleCollectionControl(ResaleJob job, ResaleControlHost& host, int passIntervalMs = kResalePassIntervalMs,
                          QObject* parent = nullptr);
  ~ResaleCollectionControl() override;  // gives up the turns still waiting

  // Checks the fields, then stops a running collection or starts one (the
  // first pass follows at once). The hint, when the checks refuse.
  std::optional<ResaleInputHint> startOrStop();
  // The start button: a collection it starts begins with both lists emptied;
  // a stop or a refused start keeps every post collected so far.
  std::optional<ResaleInputHint> startAfreshOrStop();
  // 终止搜票: no further passes; the button and the fields are left as they are.
  void stopFromTray();
  // One pass: a worker for each source whose previous one has ended. The
  // timer calls it; tests may call it themselves.
  void runPass();
  // The window is closing: no further passes, and nothing shown changes.
  void halt();
  // Passes from now on fetch with these sites and limits.
  void useSettings(const Settings& settings) { job_.settings = settings; }

  const ResaleControlState& state() const { return state_; }
  // Named resalePassTimer, a child of this object.
  const QTimer& timer() const { return *timer_; }
  ResaleCollection& collection() const { return *job_.collection; }
  int passes() const { return passes_; }  // ticks since construction
  int workersStarted() const { return workersStarted_; }
  // Boards whose fetch waits for its turn at the scheduler.
  int turnsWaiting() const;

 private:
  std::optional<ResaleInputHint> startOrStop(bool afresh);
  void setState(const ResaleControlState& state);
  void launchWorker(ResaleBoard board, std::string url, PacedFetch fetch = {});
  void withdrawTurns();

  ResaleJob job_;
  ResaleControlHost& host_;
  int passIntervalMs_;
  QTimer* timer_;
  ResaleControlState state_;
  int passes_ = 0;
  int workersStarted_ = 0;
  QPointer<FetchScheduler> scheduler_;  // job_.scheduler, null once gone
  std::array<std::optional<PaceTurn>, std::size(kResaleBoards)> turns_{};  // by board
};

}  // namespace corvaly
