// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/remaining_source.h"

#include <QString>

#include "core/gbk.h"
#include "fetch/text_cut.h"
#include "sites/site_catalog.h"
#include "stations/pinyin.h"

namespace corvaly {

namespace {

// The site as the program describes it, with the member each of its fields
// fills: read once, as the built-in description never changes.
struct BuiltInRemaining {
  const SiteDescription& site;
  // Runs parallel to site.fields: entry i is the record member that field i fills, or nullptr.
  RemainingMembers members;
};

const BuiltInRemaining& builtIn() {
  // A function-local static is set up on the first call, and the language makes other threads wait
  // until it is ready, so page workers may call this at once.
  static const BuiltInRemaining described{*builtInSite("remaining"), remainingMembers(*builtInSite("remaining"))};
  return described;
}

const SiteDescription& builtInRemaining() { return builtIn().site; }

// Looks the rule up by exact name; a name the description does not have gives an empty string, not
// an error.
std::string readBuiltInField(std::string_view name, std::string_view row) {
  for (const SiteField& field : builtInRemaining().fields)
    if (field.name == name) return readSiteField(field, row);
  return {};
}

}  // namespace

QDate readTravelDate(std::string_view text) {
  // Latin-1 turns each byte into one character, so GBK bytes cannot pass for digits and simply
  // make the date invalid.
  const QDate date = QDate::fromString(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())),
                                       QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) throw RemainingDateError("not a date in the form yyyy-mm-dd: " + gbkToUtf8(text));
  return date;
}

std::string buildRemainingUrl(std::string_view host, std::string_view start, std::string_view arrival,
                              std::string_view date, std::string_view train) {
  // Reading the date first means an unreadable one throws before any of the address is built.
  // Written back from the QDate, the day holds only digits and hyphens and needs no
  // percent-encoding.
  const QByteArray day = readTravelDate(date).toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
  std::string url = "http://";
  url.append(host);
  url += "/" + stationPinyin(start) + "-" + stationPinyin(arrival) + ".html?date=";
  url.append(day.constData(), static_cast<size_t>(day.size()));
  // The address stops after "page=", so a further page only appends its number: page 2 ends in
  // "&page=2".
  url += "&checi=" + percentEncode(train) + "&page=";
  return url;
}

int readPageCount(std::string_view page) {
  const SitePageCount& rule = builtInRemaining().pageCount;
  // One mark is taken off the count: four marks between the pager's two ends give 3, and none
  // gives -1, which callers must expect.
  return countMarks(getBetween(page, rule.from, rule.until), rule.mark) - 1;
}

namespace remaining_field {
std::string trainNo(std::string_view row) { return readBuiltInField("trainNo", row); }
std::string fromStation(std::string_view row) { return readBuiltInField("fromStation", row); }
std::string toStation(std::string_view row) { return readBuiltInField("toStation", row); }
std::string departTime(std::string_view row) { return readBuiltInField("departTime", row); }
std::string arriveTime(std::string_view row) { return readBuiltInField("arriveTime", row); }
std::string hardSeat(std::string_view row) { return readBuiltInField("hardSeat", row); }
std::string softSeat(std::string_view row) { return readBuiltInField("softSeat", row); }
std::string hardSleeper(std::string_view row) { return readBuiltInField("hardSleeper", row); }
std::string softSleeper(std::string_view row) { return readBuiltInField("softSleeper", row); }
std::string standing(std::string_view row) { return readBuiltInField("standing", row); }
std::string route(std::string_view row) { return readBuiltInField("route", row); }
std::string distanceDuration(std::string_view row) { return readBuiltInField("distanceDuration", row); }
std::string trainType(std::string_view row) { return readBuiltInField("trainType", row); }
}  // namespace remaining_field

RemainingMembers remainingMembers(const SiteDescription& site) {
  RemainingMembers members;
  for (const SiteField& field : site.fields) {
    // Each site field adds its entry before the search, so an unmatched one stays nullptr and the
    // indexes keep in step with site.fields.
    members.push_back(nullptr);
    for (const RemainingFieldInfo& f : kRemainingFields)
      if (field.name == f.name) members.back() = f.member;
  }
  return members;
}

// Needs at least as many fields as members, since the index is not checked. The matched texts are
// moved from, so the caller must not rely on them afterwards.
RemainingTicketRow remainingRowOf(const RemainingMembers& members, std::vector<std::string>& fields) {
  RemainingTicketRow row;
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i]) row.*members[i] = std::move(fields[i]);
  return row;
}

RemainingTicketRow readRemainingRow(std::string_view row) {
  const BuiltInRemaining& described = builtIn();
  RemainingTicketRow record;
  // Members and fields share one index here; a field without a record member is not read at all.
  for (size_t i = 0; i < described.members.size(); ++i)
    if (described.members[i]) record.*described.members[i] = readSiteField(described.site.fields[i], row);
  return record;
}

bool isPlausibleRemainingRow(RemainingTicketRow& row) {
  if (row.trainNo.empty()) return true;  // no train's row: it never shows
  for (const SiteField& field : builtInRemaining().fields)
    for (const RemainingFieldInfo& f : kRemainingFields) {
      // The name is compared first, so settleField runs only on the member belonging to this
      // field. It may change the text in place, even when the value is accepted.
      if (field.name != f.name || settleField(row.*f.member, field.check)) continue;
      // A failed key field rejects the whole row at once, leaving later fields unsettled, so a
      // caller should drop the row on false. Any other failed field only loses its text.
      if (field.check.key) return false;
      (row.*f.member).clear();
    }
  return true;
}

SitePageReading readRemainingPage(const SiteDescription& site, std::string_view page,
                                  const std::function<void(int)>& pageCount,
                                  const std::function<void(RemainingTicketRow&&)>& keep) {
  // Worked out from the site passed in, not taken from builtIn(), because another description may
  // list its fields in a different order.
  const RemainingMembers members = remainingMembers(site);
  return readSitePage(site, page, {}, pageCount, [&](std::vector<std::string>& fields) {
    keep(remainingRowOf(members, fields));
  });
}

}  // namespace corvaly
