// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_control.h"

#include <algorithm>

#include "core/gbk.h"
#include "core/picture_index.h"
#include "resale/resale_dates.h"

namespace corvaly {

namespace {

// The date box writes yyyy-mm-dd and nothing else.
QDate readDateField(const std::string& text) {
  const QDate date = readResaleDate(text);
  // Writing the date back and comparing catches texts that read as a date but are formed
  // differently, such as a month without its leading zero.
  if (formatResaleDate(date) != text)
    throw ResaleDateError("not a date in the form yyyy-mm-dd: \"" + gbkToUtf8(text) + "\"");
  return date;
}

}  // namespace

std::optional<ResaleInputHint> checkResaleQuery(const ResaleQuery& q, const Clock& clock) {
  const bool route = (!q.startStation.empty() && !q.arriveStation.empty()) || !q.trainNo.empty();
  if (!route) {
    // Without a train number at least one station is missing here; the departure is asked for
    // first, even when both are.
    if (q.startStation.empty()) return ResaleInputHint{ResaleInputField::StartStation, true, false, {}, 0};
    return ResaleInputHint{ResaleInputField::ArriveStation, false, false,
                           utf8ToGbk("请输入到达站，或者车次！"), kPictureSad};
  }
  if (!q.date.empty() && readDateField(q.date) < clock.today())
    return ResaleInputHint{ResaleInputField::StartTime, false, true,
                           utf8ToGbk("发车日期已过，莫非您想回到过去？"), kPicturePuzzled};
  return std::nullopt;
}

ResaleControlState resaleStarted(ResaleControlState s, bool autoCollect) {
  s.run = ResaleRunState::Collecting;
  s.caption = kResaleCaptionCollecting;
  if (autoCollect) s.picture = kPicturePause;
  s.timerOn = true;
  s.trayStopEnabled = true;
  s.inputsEnabled = false;
  return s;
}

ResaleControlState resaleStopped(ResaleControlState s) {
  s.run = ResaleRunState::Idle;
  s.caption = kResaleCaptionIdle;
  s.picture = kPictureArrow;
  s.timerOn = false;
  s.trayStopEnabled = false;
  s.inputsEnabled = true;
  return s;
}

// As a stop, but 终止搜票 stays as it was.
ResaleControlState resaleSinglePassEnded(ResaleControlState s) {
  ResaleControlState ended = resaleStopped(s);
  ended.trayStopEnabled = s.trayStopEnabled;
  return ended;
}

ResaleControlState resaleTrayStopped(ResaleControlState s) {
  s.run = ResaleRunState::Idle;
  s.picture = kPicturePuzzled;
  s.timerOn = false;
  s.trayStopEnabled = false;
  return s;
}

ResaleCollectionControl::ResaleCollectionControl(ResaleJob job, ResaleControlHost& host, int passIntervalMs,
                                                 QObject* parent)
    : QObject(parent),
      job_(std::move(job)),
      host_(host),
      passIntervalMs_(passIntervalMs),
      timer_(new QTimer(this)),
      scheduler_(job_.scheduler) {
  timer_->setObjectName(QStringLiteral("resalePassTimer"));
  timer_->setInterval(kResaleFirstTickMs);
  connect(timer_, &QTimer::timeout, this, [this] { runPass(); });
}

// A waiting callback captures this, so none may remain after destruction.
ResaleCollectionControl::~ResaleCollectionControl() { withdrawTurns(); }

std::optional<ResaleInputHint> ResaleCollectionControl::startOrStop() { return startOrStop(false); }

std::optional<ResaleInputHint> ResaleCollectionControl::startAfreshOrStop() { return startOrStop(true); }

std::optional<ResaleInputHint> ResaleCollectionControl::startOrStop(bool afresh) {
  const ResaleQuery query = host_.currentQuery();
  if (std::optional<ResaleInputHint> hint = checkResaleQuery(query, job_.clock)) return hint;
  timer_->setInterval(kResaleFirstTickMs);
  if (state_.run == ResaleRunState::Collecting) {
    timer_->stop();
    withdrawTurns();
    setState(resaleStopped(state_));
  } else {
    if (afresh) job_.collection->clearLists();
    timer_->start();
    setState(resaleStarted(state_, host_.keepCollecting()));
  }
  return std::nullopt;
}

void ResaleCollectionControl::stopFromTray() {
  timer_->stop();
  withdrawTurns();
  setState(resaleTrayStopped(state_));
}

void ResaleCollectionControl::halt() {
  timer_->stop();
  withdrawTurns();
}

void ResaleCollectionControl::withdrawTurns() {
  for (std::optional<PaceTurn>& turn : turns_) {
    // scheduler_ turns null when the scheduler is destroyed; the turn is then simply dropped.
    if (turn && scheduler_) scheduler_->withdraw(*turn);
    turn.reset();
  }
}

int ResaleCollectionControl::turnsWaiting() const {
  return static_cast<int>(std::count_if(turns_.begin(), turns_.end(), [](const auto& t) { return t.has_value(); }));
}

void ResaleCollectionControl::launchWorker(ResaleBoard board, std::string url, PacedFetch fetch) {
  // Its previous worker has ended: a board's turn is asked for only then.
  job_.collection->busyFlag(board).store(true);
  std::string problem;
  ResaleBoardWorker::launch(resaleSourceInEffect(resaleSource(board), problem), job_, std::move(url),
                            std::move(fetch));
  ++workersStarted_;
}

void ResaleCollectionControl::runPass() {
  timer_->setInterval(passIntervalMs_);
  ++passes_;
  const ResaleQuery query = host_.currentQuery();
  for (ResaleBoard id : kResaleBoards) {
    std::optional<PaceTurn>& turn = turns_[static_cast<std::size_t>(id)];
    // Its previous worker still runs, or its fetch still waits for its turn.
    if (turn || job_.collection->busyFlag(id).load()) continue;
    std::string url = resaleSource(id).address(query, job_.settings);
    if (!scheduler_) {
      launchWorker(id, std::move(url));
      continue;
    }
    const std::string asked = url;
    turn = scheduler_->waitForTurn(asked, [this, id, url = std::move(url)](PacedFetch fetch) {
      turns_[static_cast<std::size_t>(id)].reset();
      launchWorker(id, url, std::move(fetch));
    });
  }
  if (!host_.keepCollecting()) {
    timer_->stop();
    setState(resaleSinglePassEnded(state_));
  }
}

void ResaleCollectionControl::setState(const ResaleControlState& state) {
  // Stored first, because the host may read state() inside the call.
  state_ = state;
  host_.controlStateChanged(state_);
}

}  // namespace corvaly
