// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/saved_watch.h"

#include <QJsonArray>
#include <algorithm>
#include <charconv>

#include "core/gbk.h"
#include "core/picture_index.h"
#include "fetch/field_rules.h"
#include "remaining/remaining_record.h"
#include "stations/station_match.h"
#include "watch/travel_dates.h"

namespace corvaly {

namespace {

// The members this version reads; any other is kept as it stands.
const char* const kKnownMembers[] = {"name",        "from",         "to",       "dates",    "trains", "seats",
                                     "departAfter", "departBefore", "minSeats", "interval", "paused",
                                     "ringMinutes", "ringInQuietHours", "saleTime"};

// The whole text must be one number within least and most: from_chars skips no leading blank and
// takes no plus sign, stopping early in "12a" fails the end test, and a number too large for int
// sets ec. "007" reads as 7.
std::optional<int> readCount(std::string_view text, int least, int most) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < least || n > most)
    return std::nullopt;
  return n;
}

// Items of a comma list (ASCII or full-width commas, and blanks), none empty.
std::vector<std::string> listItems(const std::string& text) {
  static const std::string fullWidthComma = utf8ToGbk("，");
  std::string plain = text;
  // The search goes on from the place just replaced; it cannot find the same match again, because
  // an ASCII comma now stands there.
  for (size_t at = plain.find(fullWidthComma); at != std::string::npos; at = plain.find(fullWidthComma, at))
    plain.replace(at, fullWidthComma.size(), ",");
  std::vector<std::string> items;
  std::string item;
  // The comma added at the end flushes the last item. "G1, G2" gives G1, then an empty item at the
  // blank, which is dropped, then G2.
  for (const char c : plain + ',') {
    // Comparing single bytes does not split a GBK character: its second byte starts at 0x40, above
    // the comma, the blank and the tab.
    if (c == ',' || c == ' ' || c == '\t') {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  return items;
}

bool hasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, the bytes of a Chinese character are negative and would count as below
    // 0x20 without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// The hint is turned into GBK for the window, while the message stays UTF-8 for the command line.
WatchInputProblem problem(WatchField field, const std::string& utf8Hint, int picture, std::string message) {
  return {field, utf8ToGbk(utf8Hint), picture, std::move(message)};
}

const char* const kNoSuchStation =
    ": no such station: check the name (corvaly-cli suggest TEXT lists the names)";

}  // namespace

// Name, paused state and ring settings are left out, as they do not change what is asked. The
// lists are compared in order, so the same trains in another order make a different query.
bool SavedWatch::sameQuery(const SavedWatch& o) const {
  return from == o.from && to == o.to && dates == o.dates && trains == o.trains &&
         seatClasses == o.seatClasses && window.after == o.window.after && window.before == o.window.before &&
         minSeats == o.minSeats && intervalSeconds == o.intervalSeconds && saleMinutes == o.saleMinutes;
}

const SavedWatch* findWatch(const std::vector<SavedWatch>& watches, const std::string& name) {
  const auto found =
      std::find_if(watches.begin(), watches.end(), [&](const SavedWatch& w) { return w.name == name; });
  return found == watches.end() ? nullptr : &*found;
}

SavedWatch* findWatch(std::vector<SavedWatch>& watches, const std::string& name) {
  return const_cast<SavedWatch*>(findWatch(std::as_const(watches), name));
}

std::string freeWatchName(const std::vector<SavedWatch>& watches, const std::string& name) {
  std::string candidate = name;
  // The count starts at 2 and the loop ends at the first name not in the list: "A" with "A" taken
  // becomes "A (2)".
  for (int n = 2; findWatch(watches, candidate); ++n) candidate = name + " (" + std::to_string(n) + ")";
  return candidate;
}

std::string routeName(const std::string& from, const std::string& to) { return from + "-" + to; }

// The limit is in bytes: 60 bytes hold 30 two-byte Chinese characters, or 60 ASCII letters. An
// empty name passes, so a caller that needs one must check for it.
bool isFitName(std::string_view gbk) { return !hasControlCharacter(gbk) && gbk.size() <= 60; }

// Checks stop at the first fault, so their order decides which one the user sees. The watch is
// built on the side and returned only when every check has passed.
WatchInputCheck checkWatchInput(const WatchInput& in, int leastIntervalSeconds, const Clock& clock) {
  SavedWatch watch;
  if (!isFitName(in.name))
    return problem(WatchField::Name, "名称不能超过 30 个字，也不能换行！", kPicturePuzzled,
                   "--name wants a name of at most 30 characters on one line");
  // The empty check comes before the station lookup, so that a blank field is asked for rather
  // than called an unknown station.
  if (in.from.empty())
    return problem(WatchField::From, "请输入出发站！", kPictureSad,
                   "FROM is empty: give the departure station");
  if (in.to.empty())
    return problem(WatchField::To, "请输入到达站！", kPictureSad, "TO is empty: give the arrival station");
  if (!isKnownStation(in.from))
    return problem(WatchField::From, "没有这个出发站，请检查站名！", kPicturePuzzled,
                   std::string("FROM") + kNoSuchStation);
  if (!isKnownStation(in.to))
    return problem(WatchField::To, "没有这个到达站，请检查站名！", kPicturePuzzled,
                   std::string("TO") + kNoSuchStation);
  if (in.from == in.to)
    return problem(WatchField::To, "出发站和到达站不能相同！", kPicturePuzzled,
                   "FROM and TO are the same station: give two different stations");
  watch.from = in.from;
  watch.to = in.to;
  // The name made from the route is used as it stands, after the name check. It need not be
  // unique; freeWatchName can settle that against a list.
  watch.name = in.name.empty() ? routeName(in.from, in.to) : in.name;

  const auto dates = readTravelDates(in.dates);
  if (const auto* fault = std::get_if<TravelDatesFault>(&dates))
    return problem(WatchField::Dates, fault->hint, kPicturePuzzled,
                   fault->why + ": give DATE as YYYY-MM-DD, a comma list of them or a range FIRST..LAST");
  watch.dates = std::get<std::vector<QDate>>(dates);
  // Only the first day is compared with today, which relies on readTravelDates returning at least
  // one day with the earliest in front.
  if (watch.dates.front() < clock.today())
    return problem(WatchField::Dates, "发车日期已过，莫非您想回到过去？", kPicturePuzzled,
                   "DATE has passed: give today or a later day");

  // An entry of in.trains may itself be a comma list, so both levels are walked. The inner loop
  // takes copies, because the letters are changed in place.
  for (const std::string& trains : in.trains)
    for (std::string train : listItems(trains)) {
      // The sites write train numbers in capitals; "g101" is G101.
      for (char& c : train)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      // A train number of the shape the site's rows hold, or the watch could never match it.
      if (!checkField(train, kRemainingTrainNoCheck))
        return problem(WatchField::Trains, "车次请填字母和数字，如 G101、K1234！",
                       kPicturePuzzled,
                       "--train wants train numbers such as G101 or 1461 (2 to 6 letters and digits, a comma "
                       "list): " + gbkToUtf8(train) + " is none");
      // Duplicates are looked for after capitalising, so "g101,G101" leaves one G101 at its first
      // place.
      if (std::find(watch.trains.begin(), watch.trains.end(), train) == watch.trains.end())
        watch.trains.push_back(train);
    }

  // No seat text at all means every class, whereas a text that yields no items, such as a lone
  // comma, is refused below.
  if (!in.seats) {
    for (int c = 0; c < kSeatClassCount; ++c) watch.seatClasses.push_back(c);
  } else {
    for (const std::string& name : listItems(*in.seats)) {
      const std::optional<int> c = seatClassIndex(gbkToUtf8(name));
      if (!c)
        return problem(WatchField::Seats, "席别只能是 硬座、软座、硬卧、软卧、站票！", kPicturePuzzled,
                       "--seats wants a comma list of 硬座,软座,硬卧,软卧,站票");
      if (std::find(watch.seatClasses.begin(), watch.seatClasses.end(), *c) == watch.seatClasses.end())
        watch.seatClasses.push_back(*c);
    }
    if (watch.seatClasses.empty())
      return problem(WatchField::Seats, "请至少选择一种席别！", kPictureSad,
                     "--seats wants a comma list of 硬座,软座,硬卧,软卧,站票");
  }

  // The rows hold references, so one loop checks both times and writes its result straight into
  // watch.window. An empty text leaves that end open.
  const struct {
    const std::string& text;
    std::optional<int>& end;
    WatchField field;
    const char* option;
  } ends[] = {{in.departAfter, watch.window.after, WatchField::DepartAfter, "--depart-after"},
              {in.departBefore, watch.window.before, WatchField::DepartBefore, "--depart-before"}};
  for (const auto& end : ends) {
    if (end.text.empty()) continue;
    end.end = readClockTime(end.text);
    if (!end.end)
      return problem(end.field, "时间请按 HH:MM 填写，如 08:30！", kPicturePuzzled,
                     std::string(end.option) + " wants a time of day as HH:MM, 00:00 to 23:59");
  }

  // An empty text keeps the default that SavedWatch gives minSeats.
  if (!in.minSeats.empty()) {
    const std::optional<int> least = readCount(in.minSeats, 1, kMostMinSeats);
    if (!least)
      return problem(WatchField::MinSeats, "最少张数请填 1 到 999！", kPicturePuzzled,
                     "--min-seats wants a whole number from 1 to 999");
    watch.minSeats = *least;
  }
  if (!in.interval.empty()) {
    watch.intervalSeconds = readCount(in.interval, leastIntervalSeconds, kMostWatchIntervalSeconds);
    if (!watch.intervalSeconds) {
      const std::string least = std::to_string(leastIntervalSeconds);
      const std::string most = std::to_string(kMostWatchIntervalSeconds);
      // This only picks the wording, as the value is already refused. The digit test and the
      // length test must precede std::stoll, which throws on text without a number or on one too
      // large. With 30 as the least, "10" is too few, "1x" is not whole seconds, and a number
      // longer than the upper limit is too many.
      const bool digits =
          std::all_of(in.interval.begin(), in.interval.end(), [](char c) { return c >= '0' && c <= '9'; });
      // A long row of digits is too many seconds, not too few.
      const bool tooFew =
          digits && in.interval.size() <= most.size() && std::stoll(in.interval) < leastIntervalSeconds;
      const std::string hint = !digits  ? "查询间隔请填整数秒，" + least + " 到 " + most + "！"
                               : tooFew ? "查询间隔至少 " + least + " 秒！"
                                        : "查询间隔最多 " + most + " 秒（一天）！";
      return problem(WatchField::Interval, hint, kPicturePuzzled,
                     "--interval wants a whole number of seconds from " + least + " to " + most);
    }
  }
  // The quiet-hours choice means nothing without a ring, so it is refused rather than dropped
  // unnoticed.
  if (in.ringInQuietHours && !in.ring)
    return problem(WatchField::Ring, "请先选择响铃提醒！", kPicturePuzzled,
                   "--ring-in-quiet-hours goes with --ring MINUTES");
  if (in.ring) {
    // An empty text takes the default length. The minutes are looked at only when ring is set;
    // otherwise ringMinutes stays empty, which stands for no ring.
    watch.ringMinutes =
        in.ringMinutes.empty() ? std::optional(kDefaultRingMinutes) : readCount(in.ringMinutes, 1, kMostRingMinutes);
    if (!watch.ringMinutes)
      return problem(WatchField::Ring, "响铃请填 1 到 60 分钟！", kPicturePuzzled,
                     "--ring wants a whole number of minutes from 1 to 60");
    watch.ringInQuietHours = in.ringInQuietHours;
  }
  if (!in.saleTime.empty()) {
    watch.saleMinutes = readClockTime(in.saleTime);
    if (!watch.saleMinutes)
      return problem(WatchField::SaleTime, "起售时间请按 HH:MM 填写，如 15:00！", kPicturePuzzled,
                     "--sale-time wants the departure station's sale time as HH:MM, 00:00 to 23:59");
  }
  return watch;
}

// Expects minutes after midnight, 0 to 1439. 485 gives 8 and 5, both padded to two digits:
// "08:05".
std::string clockTimeText(int minutes) {
  return QStringLiteral("%1:%2")
      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
      .arg(minutes % 60, 2, 10, QLatin1Char('0'))
      .toStdString();
}

// Every value indexes kSeatClasses unchecked, so it must be from 0 to kSeatClassCount - 1.
// checkWatchInput and watchFromJson take theirs from the class loop or seatClassIndex.
std::string seatClassesText(const std::vector<int>& seatClasses) {
  std::string out;
  for (const int c : seatClasses) out += (out.empty() ? "" : ",") + std::string(kSeatClasses[c].name);
  return out;
}

// An open end leaves its side of the dash blank: 510 alone as the start gives "08:30-", 720 alone
// as the end gives "-12:00", and a window with neither gives an empty text.
std::string departWindowText(const DepartWindow& window) {
  if (window.empty()) return {};
  return (window.after ? clockTimeText(*window.after) : "") + "-" +
         (window.before ? clockTimeText(*window.before) : "");
}

QJsonObject watchToJson(const SavedWatch& watch) {
  // Unknown members go in first and known ones over them. watchFromJson keeps known keys out of
  // unknown, so an optional value that has been cleared leaves no old member behind.
  QJsonObject out = watch.unknown;
  out.insert(QStringLiteral("name"), toQString(watch.name));
  out.insert(QStringLiteral("from"), toQString(watch.from));
  out.insert(QStringLiteral("to"), toQString(watch.to));
  QJsonArray dates, trains, seats;
  for (const QDate& d : watch.dates) dates.append(d.toString(QStringLiteral("yyyy-MM-dd")));
  for (const std::string& t : watch.trains) trains.append(toQString(t));
  // Seat classes are stored by name rather than by index, so a saved list does not depend on the
  // order of kSeatClasses.
  for (const int c : watch.seatClasses) seats.append(QString::fromUtf8(kSeatClasses[c].name));
  out.insert(QStringLiteral("dates"), dates);
  out.insert(QStringLiteral("trains"), trains);
  out.insert(QStringLiteral("seats"), seats);
  // An open end is left out, and the reader takes a missing member as open.
  if (watch.window.after)
    out.insert(QStringLiteral("departAfter"), QString::fromStdString(clockTimeText(*watch.window.after)));
  if (watch.window.before)
    out.insert(QStringLiteral("departBefore"), QString::fromStdString(clockTimeText(*watch.window.before)));
  out.insert(QStringLiteral("minSeats"), watch.minSeats);
  if (watch.intervalSeconds) out.insert(QStringLiteral("interval"), *watch.intervalSeconds);
  out.insert(QStringLiteral("paused"), watch.paused);
  // Written only when on: a list without them reads as no ring.
  if (watch.ringMinutes) out.insert(QStringLiteral("ringMinutes"), *watch.ringMinutes);
  if (watch.ringInQuietHours) out.insert(QStringLiteral("ringInQuietHours"), true);
  if (watch.saleMinutes)
    out.insert(QStringLiteral("saleTime"), QString::fromStdString(clockTimeText(*watch.saleMinutes)));
  return out;
}

// Returns at the first fault, its text starting with the member and, within a list, the position
// counted from 0, as in "dates[1]". Stations are not looked up and days are not compared with
// today, so a watch whose days have passed still loads.
std::variant<SavedWatch, std::string> watchFromJson(const QJsonObject& object) {
  SavedWatch watch;
  for (auto it = object.begin(); it != object.end(); ++it)
    if (std::none_of(std::begin(kKnownMembers), std::end(kKnownMembers),
                     [&](const char* known) { return it.key() == QLatin1String(known); }))
      watch.unknown.insert(it.key(), it.value());

  // Gives the fault, or nothing once the text is stored. A missing member is undefined, not a
  // string, and so fails like an empty one.
  const auto text = [&](const char* member, std::string& into) -> std::optional<std::string> {
    const QJsonValue value = object.value(QLatin1String(member));
    if (!value.isString() || value.toString().isEmpty()) return std::string(member) + ": wants a text";
    into = fromQString(value.toString());
    return std::nullopt;
  };
  for (const auto& [member, into] :
       {std::pair{"name", &watch.name}, std::pair{"from", &watch.from}, std::pair{"to", &watch.to}})
    if (auto fault = text(member, *into)) return *fault;
  // The file is checked as the command line and the editor are.
  if (!isFitName(watch.name)) return std::string("name: wants a name of at most 30 characters on one line");

  const QJsonValue dates = object.value(QStringLiteral("dates"));
  if (!dates.isArray() || dates.toArray().isEmpty()) return std::string("dates: wants a list of days");
  for (int i = 0; i < dates.toArray().size(); ++i) {
    // An entry that is not a string turns into an empty text here, which is no valid day, so it is
    // refused with its position.
    const QDate day = QDate::fromString(dates.toArray().at(i).toString(), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) return "dates[" + std::to_string(i) + "]: wants a day as YYYY-MM-DD";
    watch.dates.push_back(day);
  }
  // std::unique drops only neighbours, so the days are sorted first: 12, 10, 12 January become 10,
  // 12. The earliest day ends up in front.
  std::sort(watch.dates.begin(), watch.dates.end());
  watch.dates.erase(std::unique(watch.dates.begin(), watch.dates.end()), watch.dates.end());

  const QJsonValue trains = object.value(QStringLiteral("trains"));
  // Trains may be missing: toArray() of an undefined value is empty, so the loop does not run and
  // the list stays empty.
  if (!trains.isUndefined() && !trains.isArray()) return std::string("trains: wants a list of trains");
  for (int i = 0; i < trains.toArray().size(); ++i) {
    const QJsonValue t = trains.toArray().at(i);
    if (!t.isString() || t.toString().isEmpty()) return "trains[" + std::to_string(i) + "]: wants a train";
    watch.trains.push_back(fromQString(t.toString()));
  }

  const QJsonValue seats = object.value(QStringLiteral("seats"));
  // The classes must be spelled out here; a missing or empty list does not stand for every class
  // as missing seat text does in checkWatchInput.
  if (!seats.isArray() || seats.toArray().isEmpty())
    return std::string("seats: wants a list of seat classes");
  for (int i = 0; i < seats.toArray().size(); ++i) {
    const std::optional<int> c = seatClassIndex(seats.toArray().at(i).toString().toStdString());
    if (!c) return "seats[" + std::to_string(i) + "]: wants one of 硬座, 软座, 硬卧, 软卧, 站票";
    if (std::find(watch.seatClasses.begin(), watch.seatClasses.end(), *c) == watch.seatClasses.end())
      watch.seatClasses.push_back(*c);
  }

  for (const auto& [member, end] :
       {std::pair{"departAfter", &watch.window.after}, std::pair{"departBefore", &watch.window.before}}) {
    const QJsonValue value = object.value(QLatin1String(member));
    // Missing and null both mean an open end.
    if (value.isUndefined() || value.isNull()) continue;
    *end = readClockTime(value.toString().toStdString());
    if (!*end) return std::string(member) + ": wants a time as HH:MM";
  }

  const QJsonValue least = object.value(QStringLiteral("minSeats"));
  if (!least.isUndefined()) {
    // toInt gives -1 for a number with a fraction such as 2.5 and for anything that is not a
    // number, so the range test refuses those too. A missing member keeps the default; null is
    // refused.
    const int n = least.toInt(-1);
    if (!least.isDouble() || n < 1 || n > kMostMinSeats)
      return std::string("minSeats: wants a whole number from 1 to 999");
    watch.minSeats = n;
  }
  const QJsonValue interval = object.value(QStringLiteral("interval"));
  // Null counts as missing here, leaving the watch without an interval of its own. A number is
  // held only to being whole and at least 1, since the caller's least interval is not known in
  // this function.
  if (!interval.isUndefined() && !interval.isNull()) {
    const int n = interval.toInt(-1);
    if (!interval.isDouble() || n < 1) return std::string("interval: wants a whole number of seconds");
    watch.intervalSeconds = n;
  }
  const QJsonValue paused = object.value(QStringLiteral("paused"));
  // Null is refused here, unlike for the interval, because it is neither undefined nor a boolean.
  if (!paused.isUndefined() && !paused.isBool()) return std::string("paused: wants true or false");
  watch.paused = paused.toBool(false);
  const QJsonValue ring = object.value(QStringLiteral("ringMinutes"));
  // Missing or null means no ring; there is no falling back to kDefaultRingMinutes as there is for
  // an empty text in checkWatchInput.
  if (!ring.isUndefined() && !ring.isNull()) {
    const int n = ring.toInt(-1);
    if (!ring.isDouble() || n < 1 || n > kMostRingMinutes)
      return std::string("ringMinutes: wants a whole number from 1 to 60");
    watch.ringMinutes = n;
  }
  const QJsonValue ringInQuiet = object.value(QStringLiteral("ringInQuietHours"));
  if (!ringInQuiet.isUndefined() && !ringInQuiet.isBool())
    return std::string("ringInQuietHours: wants true or false");
  watch.ringInQuietHours = ringInQuiet.toBool(false);
  const QJsonValue saleTime = object.value(QStringLiteral("saleTime"));
  if (!saleTime.isUndefined() && !saleTime.isNull()) {
    // Reads back what clockTimeText wrote: "15:00" becomes 900 minutes after midnight.
    watch.saleMinutes = readClockTime(saleTime.toString().toStdString());
    if (!watch.saleMinutes) return std::string("saleTime: wants a time as HH:MM");
  }
  return watch;
}

}  // namespace corvaly
