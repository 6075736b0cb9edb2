#include "resale/resale_control.h"

#include "core/gbk.h"
#include "core/picture_index.h"
#include "resale/resale_dates.h"

namespace corvaly {

namespace {

// The date box writes yyyy-mm-dd and nothing else.
QDate readDateField(const std::string& text) {
  const QDate date = readSpDate(text);
  if (formatSpDate(date) != text)
    throw ResaleDateError("not a date in the form yyyy-mm-dd: \"" + gbkToUtf8(text) + "\"");
  return date;
}

}  // namespace

std::optional<ResaleInputHint> checkSpInput(const ResaleQuery& q, const Clock& clock) {
  const bool route = (!q.startStation.empty() && !q.arriveStation.empty()) || !q.trainNo.empty();
  if (!route) {
    if (q.startStation.empty()) return ResaleInputHint{ResaleInputField::StartStation, true, false, {}, 0};
    return ResaleInputHint{ResaleInputField::ArriveStation, false, false,
                           utf8ToGbk("请输入到达站，或者车次！"), kPictureSad};
  }
  if (!q.date.empty() && readDateField(q.date) < clock.today())
    return ResaleInputHint{ResaleInputField::StartTime, false, true,
                           utf8ToGbk("发车日期已过，莫非您想回到过去？"), kPicturePuzzled};
  return std::nullopt;
}

ResaleControlState spStarted(ResaleControlState s, bool autoCollect) {
  s.tag = 1;
  s.caption = kSpCaptionCollecting;
  if (autoCollect) s.picture = kPicturePause;
  s.timerOn = true;
  s.trayStopEnabled = true;
  s.inputsEnabled = false;
  return s;
}

ResaleControlState spStopped(ResaleControlState s) {
  s.tag = 0;
  s.caption = kSpCaptionStopped;
  s.picture = kPictureArrow;
  s.timerOn = false;
  s.trayStopEnabled = false;
  s.inputsEnabled = true;
  return s;
}

// As a stop, but 终止搜票 stays as it was.
ResaleControlState spSinglePassEnded(ResaleControlState s) {
  ResaleControlState ended = spStopped(s);
  ended.trayStopEnabled = s.trayStopEnabled;
  return ended;
}

ResaleControlState spTrayStopped(ResaleControlState s) {
  s.tag = 0;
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
      timer_(new QTimer(this)) {
  timer_->setObjectName(QStringLiteral("Timer_SP_Loop"));
  timer_->setInterval(kSpFirstTickMs);
  connect(timer_, &QTimer::timeout, this, [this] { Timer_SP_LoopTimer(); });
}

std::optional<ResaleInputHint> ResaleCollectionControl::startSP() {
  const ResaleQuery query = host_.spQuery();
  if (std::optional<ResaleInputHint> hint = checkSpInput(query, job_.clock)) return hint;
  timer_->setInterval(kSpFirstTickMs);
  if (state_.tag == 1) {
    timer_->stop();
    setState(spStopped(state_));
  } else {
    timer_->start();
    setState(spStarted(state_, host_.isAutoSP()));
  }
  return std::nullopt;
}

std::optional<ResaleInputHint> ResaleCollectionControl::btn_sp_startClick() {
  job_.collection->clearLists();
  return startSP();
}

void ResaleCollectionControl::N5Click() {
  timer_->stop();
  setState(spTrayStopped(state_));
}

void ResaleCollectionControl::halt() { timer_->stop(); }

void ResaleCollectionControl::Timer_SP_LoopTimer() {
  timer_->setInterval(passIntervalMs_);
  ++passes_;
  const ResaleQuery query = host_.spQuery();
  for (ResaleBoard id : kResaleBoards) {
    std::atomic<bool>& busy = job_.collection->busyFlag(id);
    if (busy.exchange(true)) continue;  // its previous worker still runs
    launchResaleWorker(id, job_, resaleSource(id).address(query, job_.settings));
    ++workersStarted_;
  }
  if (!host_.isAutoSP()) {
    timer_->stop();
    setState(spSinglePassEnded(state_));
  }
}

void ResaleCollectionControl::setState(const ResaleControlState& state) {
  state_ = state;
  host_.spStateChanged(state_);
}

}  // namespace corvaly
