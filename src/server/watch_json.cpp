// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/watch_json.h"

#include "core/gbk.h"
#include "watch/travel_dates.h"
#include "watch/watch_state.h"

namespace corvaly {

namespace {

using nlohmann::json;

// Translates between saved watches and the page's JSON in both directions. Outward, watchJson()
// joins a watch's stored fields with the state and progress its runner reports, converting GBK
// text to UTF-8. Inward, watchInputFromJson() checks only the JSON types and copies the members
// into a WatchInput as GBK text; whether the values make sense is left to the caller. The member
// names used by the form reader and by watchFieldMember() have to agree, since errors are placed
// by them.
std::string utf8(const std::string& gbk) { return gbkToUtf8(gbk); }

// No limit becomes empty text, the same form in which watchInputFromJson() reads an absent time.
std::string minutesText(const std::optional<int>& minutes) { return minutes ? clockTimeText(*minutes) : ""; }

// Shared by the watch as a whole and by each of its days, so both have the same four members.
// "until" is null when the status has no valid time.
json stateJson(const WatchStatus& status) {
  return {{"word", watchStateWord(status.state).toStdString()},
          {"text", watchStateText(status.state).toStdString()},
          {"reason", status.reason.toStdString()},
          {"until", timeJson(status.until)}};
}

// The text of a member that may be a string or a whole number; none for
// another type. Absent is empty.
std::optional<std::string> textMember(const json& form, const char* member, bool numberToo = false) {
  // Keeps two cases apart: absent or null gives an empty string, while nullopt means a wrong type,
  // which callers turn into a problem.
  const auto found = form.find(member);
  if (found == form.end() || found->is_null()) return std::string();
  if (found->is_string()) return utf8ToGbk(found->get<std::string>());
  // Only whole numbers pass: 5 becomes "5", but 5.0 is a floating-point value in JSON and counts
  // as a wrong type.
  if (numberToo && found->is_number_integer()) return std::to_string(found->get<long long>());
  return std::nullopt;
}

}  // namespace

const char* watchFieldMember(WatchField field) {
  // No default branch, so a compiler can warn when a WatchField is added without a name here. The
  // return after the switch covers values outside the enumeration.
  switch (field) {
    case WatchField::Name:
      return "name";
    case WatchField::From:
      return "from";
    case WatchField::To:
      return "to";
    case WatchField::Dates:
      return "dates";
    case WatchField::Trains:
      return "trains";
    case WatchField::Seats:
      return "seats";
    case WatchField::DepartAfter:
      return "departAfter";
    case WatchField::DepartBefore:
      return "departBefore";
    case WatchField::MinSeats:
      return "minSeats";
    case WatchField::Interval:
      return "interval";
    case WatchField::Ring:
      return "ringMinutes";
  }
  return "";
}

json timeJson(const QDateTime& time) {
  if (!time.isValid()) return nullptr;
  // The offset is 28,800 seconds whatever zone the machine is in: 00:30 UTC is written as 08:30
  // with +08:00.
  return time.toOffsetFromUtc(8 * 3600).toString(Qt::ISODate).toStdString();
}

json watchJson(const SavedWatch& watch, const WatchRunner& runner, const Clock& clock) {
  // When no dates are left, the dates and their text fall back to the watch's full list, so a
  // watch that is over does not show up blank.
  const std::vector<QDate> left = datesFrom(watch.dates, clock.today());
  json dates = json::array(), trains = json::array(), seats = json::array(), days = json::array();
  for (const QDate& day : left.empty() ? watch.dates : left)
    dates.push_back(day.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
  for (const std::string& train : watch.trains) trains.push_back(utf8(train));
  for (const int c : watch.seatClasses) seats.push_back(kSeatClasses[c].name);
  for (const WatchDayStatus& day : runner.dayStatuses(watch))
    days.push_back({{"date", day.day.toString(QStringLiteral("yyyy-MM-dd")).toStdString()},
                    {"state", stateJson(day.status)}});
  // Progress is looked up by name, whereas status() and dayStatuses() take the watch itself.
  const WatchProgress progress = runner.progress(watch.name);
  // "ring" is not stored but follows from ringMinutes having a value. An interval or ringing time
  // that is not set is sent as null, so it cannot be mistaken for a number.
  return {{"name", utf8(watch.name)},
          {"from", utf8(watch.from)},
          {"to", utf8(watch.to)},
          {"dates", dates},
          {"datesText", travelDatesText(left.empty() ? watch.dates : left)},
          {"trains", trains},
          {"seats", seats},
          {"departAfter", minutesText(watch.window.after)},
          {"departBefore", minutesText(watch.window.before)},
          {"minSeats", watch.minSeats},
          {"interval", watch.intervalSeconds ? json(*watch.intervalSeconds) : json(nullptr)},
          {"ring", watch.ringMinutes.has_value()},
          {"ringMinutes", watch.ringMinutes ? json(*watch.ringMinutes) : json(nullptr)},
          {"ringInQuietHours", watch.ringInQuietHours},
          {"paused", watch.paused},
          {"state", stateJson(runner.status(watch))},
          {"days", days},
          {"lastPass", timeJson(progress.lastPass)},
          {"nextPass", timeJson(progress.nextPass)},
          {"lastHit", progress.lastHit.toStdString()},
          {"lastHitAt", timeJson(progress.lastHitAt)}};
}

std::variant<WatchInput, WatchFormProblem> watchInputFromJson(const json& form) {
  WatchInput input;
  const auto wrongType = [](const char* member) {
    return WatchFormProblem{member, "这一项的格式不对"};
  };
  struct Text {
    const char* member;
    // Points into `input` or at the local `trains`, both of which outlive the loop.
    std::string* into;
    bool numberToo;
  };
  // Read into a local first because input.trains is a list. Non-empty text becomes its single
  // element just as typed; nothing is split here.
  std::string trains;
  for (const Text& text : {Text{"name", &input.name, false}, Text{"from", &input.from, false},
                           Text{"to", &input.to, false}, Text{"dates", &input.dates, false},
                           Text{"trains", &trains, false}, Text{"departAfter", &input.departAfter, false},
                           Text{"departBefore", &input.departBefore, false},
                           Text{"minSeats", &input.minSeats, true}, Text{"interval", &input.interval, true},
                           Text{"ringMinutes", &input.ringMinutes, true}}) {
    // Members are tried in the order of the table and the first wrong type ends the reading, so a
    // form reports one problem at a time.
    const std::optional<std::string> value = textMember(form, text.member, text.numberToo);
    if (!value) return wrongType(text.member);
    *text.into = *value;
  }
  if (!trains.empty()) input.trains = {trains};
  // Absent: every class, as the editor starts.
  if (const auto seats = form.find("seats"); seats != form.end() && !seats->is_null()) {
    // An empty string does replace the default here, unlike an absent or null member: no classes
    // chosen is not the same as nothing said.
    const std::optional<std::string> value = textMember(form, "seats");
    if (!value) return wrongType("seats");
    input.seats = *value;
  }
  for (const auto& [member, into] :
       {std::pair{"ring", &input.ring}, std::pair{"ringInQuietHours", &input.ringInQuietHours}}) {
    const auto found = form.find(member);
    // An absent or null switch leaves the value WatchInput starts with.
    if (found == form.end() || found->is_null()) continue;
    if (!found->is_boolean()) return wrongType(member);
    *into = found->get<bool>();
  }
  return input;
}

}  // namespace corvaly
