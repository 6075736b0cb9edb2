// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_sources.h"

#include <QMutexLocker>

#include "core/gbk.h"
#include "fetch/http_fetch.h"
#include "fetch/row_walk.h"
#include "fetch/text_cut.h"
#include "resale/resale_dates.h"
#include "stations/pinyin.h"

namespace corvaly {

namespace {

// GBK: 站, 张, 发车日期:, 从, 到, 火车票, 次火车票, [转让]</font>, [转让], 数量, 发车日期.
constexpr std::string_view kStation = "\xD5\xBE";
constexpr std::string_view kTickets = "\xD5\xC5";
constexpr std::string_view kDepartDate = "\xB7\xA2\xB3\xB5\xC8\xD5\xC6\xDA:";
constexpr std::string_view kFrom = "\xB4\xD3";
constexpr std::string_view kTo = "\xB5\xBD";
constexpr std::string_view kTrainTickets = "\xBB\xF0\xB3\xB5\xC6\xB1";
constexpr std::string_view kTrainNoTickets = "\xB4\xCE\xBB\xF0\xB3\xB5\xC6\xB1";
constexpr std::string_view kTransferFont = "[\xD7\xAA\xC8\xC3]</font>";
constexpr std::string_view kTransfer = "[\xD7\xAA\xC8\xC3]";
constexpr std::string_view kAmount = "\xCA\xFD\xC1\xBF";
constexpr std::string_view kDepartDateWord = "\xB7\xA2\xB3\xB5\xC8\xD5\xC6\xDA";
constexpr std::string_view kExtraInfo = "--";

std::string withoutStation(std::string_view text) { return replaceAll(text, kStation, ""); }

// Everything up to and including the first line feed dropped.
std::string_view dropLine(std::string_view text) {
  const size_t at = text.find('\n');
  return at == std::string_view::npos ? text : text.substr(at + 1);
}

std::string_view afterTransfer(std::string_view row) { return cutToMark(row, kTransfer); }

// --- source 1 ---

std::string trainNo58(std::string_view r, const ResaleFieldContext&) {
  return getBetween(dropLine(cutToMark(r, "-")), " ", "\n");
}
std::string startStation58(std::string_view r, const ResaleFieldContext&) {
  return withoutStation(getBetween(dropLine(cutToMark(r, ".shtml\">")), " ", "-"));
}
std::string endStation58(std::string_view r, const ResaleFieldContext&) {
  return withoutStation(getBetween(r, "-", "\n"));
}
std::string seatType58(std::string_view r, const ResaleFieldContext&) {
  return getBetween(skipMarks(r, "</a>)", 1, 5), "\">", "</td>");
}
std::string ticketCount58(std::string_view r, const ResaleFieldContext&) {
  return getBetween(skipMarks(cutToMark(r, "-"), "\r", 3, 1), " ", kTickets);
}
// Month-day dates: 1月20日 or 1-20.
std::string departDate58(std::string_view r, const ResaleFieldContext& c) {
  const std::string d = getBetween(r, kDepartDate, "</a>");
  if (d.empty()) return d;
  return formatResaleDate(readResaleDate(completeYear(normalizeDateText(d), c.clock)));
}
std::string postTime58(std::string_view r, const ResaleFieldContext& c) {
  const std::string p = getBetween(r, "<td class=\"center\">", "</td>");
  if (p.find('-') == std::string::npos) return p;
  return relativePostTime(formatResaleDate(readResaleDate(completeYear(p, c.clock))), c.clock);
}
std::string postURL58(std::string_view r, const ResaleFieldContext&) {
  return getBetween(r, "href=\"", "\">");
}

// --- source 2 ---

std::string trainNoHuoche(std::string_view r, const ResaleFieldContext&) {
  return getBetween(cutToMark(r, kTickets), "target=\"_blank\">", "</a>");
}
std::string startStationHuoche(std::string_view r, const ResaleFieldContext&) {
  return getBetween(r, kFrom, kTo);
}
std::string endStationHuoche(std::string_view r, const ResaleFieldContext&) {
  return getBetween(r, kTo, kTrainTickets);
}
std::string seatTypeHuoche(std::string_view r, const ResaleFieldContext&) {
  return getBetween(r, "<li class=\"cspiaorenli3\">", "</li>");
}
std::string ticketCountHuoche(std::string_view r, const ResaleFieldContext&) {
  return getBetween(r, kTrainNoTickets, kTickets);
}
std::string departDateHuoche(std::string_view r, const ResaleFieldContext&) {
  return getBetween(r, kTransferFont, kFrom);
}
std::string postTimeHuoche(std::string_view r, const ResaleFieldContext& c) {
  return relativePostTime(getBetween(r, "class=\"cspiaorenli4\">", "</li>"), c.clock);
}
std::string postURLHuoche(std::string_view r, const ResaleFieldContext&) {
  return getBetween(r, "href=\"", "\" target=");
}

// --- source 3 ---

std::string trainNoHuochepiao(std::string_view r, const ResaleFieldContext&) {
  return getBetween(r, kTransfer, "&nbsp;");
}
std::string startStationHuochepiao(std::string_view r, const ResaleFieldContext&) {
  return getBetween(afterTransfer(r), "&nbsp;", "-");
}
std::string endStationHuochepiao(std::string_view r, const ResaleFieldContext&) {
  return getBetween(afterTransfer(r), "-", "&nbsp;");
}
std::string seatTypeHuochepiao(std::string_view r, const ResaleFieldContext&) {
  return getBetween(cutToMark(afterTransfer(r), "-"), "&nbsp;", kAmount);
}
std::string ticketCountHuochepiao(std::string_view r, const ResaleFieldContext&) {
  return getBetween(r, kAmount, kDepartDateWord);
}
std::string departDateHuochepiao(std::string_view r, const ResaleFieldContext&) {
  const std::string d = getBetween(r, kDepartDate, "</a>");
  return d.empty() ? d : formatResaleDate(readResaleDate(d));
}
std::string postTimeHuochepiao(std::string_view r, const ResaleFieldContext& c) {
  const std::string p = getBetween(r, "<li class=\"c4\">", "</li>");
  return p.empty() ? p : relativePostTime(formatResaleDateTime(readResaleDateTime(p)), c.clock);
}
// The row's own link: the listing's title text, up to "发车日期:…</a>", sits
// inside it.
std::string postURLHuochepiao(std::string_view r, const ResaleFieldContext& c) {
  return "http://" + c.settings.resaleHostHuochepiao + "/" + getBetween(r, "href=\"", "\" target");
}

std::string extraInfo(std::string_view, const ResaleFieldContext&) { return std::string(kExtraInfo); }

// What each field may hold, as every board shows it: station names and seat
// classes of a few characters, a count of a few digits, the age of a post or
// its date and time. The train, the date and the address are what a post
// is; its other fields are shown empty when unreadable.
constexpr FieldCheck kTrainNoCheck{FieldShape::TrainNumber, 6, true};
constexpr FieldCheck kStationCheck{FieldShape::Text, kTextFieldChars};
constexpr FieldCheck kSeatTypeCheck{FieldShape::Text, kTextFieldChars};
constexpr FieldCheck kTicketCountCheck{FieldShape::Text, kTextFieldChars};
constexpr FieldCheck kDepartDateCheck{FieldShape::Date, 10, true};
constexpr FieldCheck kPostTimeCheck{FieldShape::Text, kTextFieldChars};
constexpr FieldCheck kExtraInfoCheck{FieldShape::Text, 2};
constexpr FieldCheck kPostURLCheck{FieldShape::Address, 300, true};

const ResaleFieldRule kFields58[] = {
    {"trainNo", &ResalePost::trainNo, trainNo58, kTrainNoCheck},
    {"startStation", &ResalePost::startStation, startStation58, kStationCheck},
    {"endStation", &ResalePost::endStation, endStation58, kStationCheck},
    {"seatType", &ResalePost::seatType, seatType58, kSeatTypeCheck},
    {"ticketCount", &ResalePost::ticketCount, ticketCount58, kTicketCountCheck},
    {"departDate", &ResalePost::departDate, departDate58, kDepartDateCheck},
    {"postTime", &ResalePost::postTime, postTime58, kPostTimeCheck},
    {"extraInfo", &ResalePost::extraInfo, extraInfo, kExtraInfoCheck},
    {"postURL", &ResalePost::postURL, postURL58, kPostURLCheck},
};
const ResaleFieldRule kFieldsHuoche[] = {
    {"trainNo", &ResalePost::trainNo, trainNoHuoche, kTrainNoCheck},
    {"startStation", &ResalePost::startStation, startStationHuoche, kStationCheck},
    {"endStation", &ResalePost::endStation, endStationHuoche, kStationCheck},
    {"seatType", &ResalePost::seatType, seatTypeHuoche, kSeatTypeCheck},
    {"ticketCount", &ResalePost::ticketCount, ticketCountHuoche, kTicketCountCheck},
    {"departDate", &ResalePost::departDate, departDateHuoche, kDepartDateCheck},
    {"postTime", &ResalePost::postTime, postTimeHuoche, kPostTimeCheck},
    {"extraInfo", &ResalePost::extraInfo, extraInfo, kExtraInfoCheck},
    {"postURL", &ResalePost::postURL, postURLHuoche, kPostURLCheck},
};
const ResaleFieldRule kFieldsHuochepiao[] = {
    {"trainNo", &ResalePost::trainNo, trainNoHuochepiao, kTrainNoCheck},
    {"startStation", &ResalePost::startStation, startStationHuochepiao, kStationCheck},
    {"endStation", &ResalePost::endStation, endStationHuochepiao, kStationCheck},
    {"seatType", &ResalePost::seatType, seatTypeHuochepiao, kSeatTypeCheck},
    {"ticketCount", &ResalePost::ticketCount, ticketCountHuochepiao, kTicketCountCheck},
    {"departDate", &ResalePost::departDate, departDateHuochepiao, kDepartDateCheck},
    {"postTime", &ResalePost::postTime, postTimeHuochepiao, kPostTimeCheck},
    {"extraInfo", &ResalePost::extraInfo, extraInfo, kExtraInfoCheck},
    {"postURL", &ResalePost::postURL, postURLHuochepiao, kPostURLCheck},
};

std::string queryAddress58(const ResaleQuery& q, const Settings& s) {
  return searchAddress58(q.startStation, q.arriveStation, q.trainNo, q.date, s);
}
std::string queryAddressHuoche(const ResaleQuery& q, const Settings& s) {
  return searchAddressHuoche(q.startStation, q.arriveStation, q.date, s);
}
std::string queryAddressHuochepiao(const ResaleQuery& q, const Settings& s) {
  return searchAddressHuochepiao(q.startStation, q.arriveStation, q.date, s);
}

// GBK labels: 58同城, 火车网, 火车票网.
const ResaleSource kSources[] = {
    {ResaleBoard::S58,
     "sp58",
     "58\xCD\xAC\xB3\xC7",
     ResaleFetch::HttpGet,
     &Settings::resaleLinkHost58,
     ResaleDecoding::Utf8ToGbk,
     "<span class=\"c_g\">",
     "<table class=\"tbimg\">",
     queryAddress58,
     kFields58,
     {&Settings::resaleHost58, &Settings::resaleLinkHost58}},
    {ResaleBoard::Huoche,
     "sphuoche",
     "\xBB\xF0\xB3\xB5\xCD\xF8",
     ResaleFetch::DownloadText,
     nullptr,
     ResaleDecoding::Utf8ToGbk,
     "class=\"cspiaorenli1\"",
     "<div class=\"cspiaoren\">",
     queryAddressHuoche,
     kFieldsHuoche,
     {&Settings::resaleHostHuoche, nullptr}},
    {ResaleBoard::Huochepiao,
     "sphuochepiao",
     "\xBB\xF0\xB3\xB5\xC6\xB1\xCD\xF8",
     ResaleFetch::DownloadText,
     nullptr,
     ResaleDecoding::None,
     "<li class=\"c1\">",
     "<div class=\"list\">",
     queryAddressHuochepiao,
     kFieldsHuochepiao,
     {&Settings::resaleHostHuochepiao, nullptr}},
};

}  // namespace

std::string searchAddress58(std::string_view startStation, std::string_view arriveStation,
                            std::string_view trainNo, std::string_view dateText, const Settings& settings) {
  const std::string base = "http://" + settings.resaleHost58 + "/huochepiao/";
  const std::string startTime =
      dateText.empty() ? std::string() : "/?StartTime=" + percentEncode(replaceAll(dateText, "-", "")) + "00";
  if (!trainNo.empty()) return base + percentEncode(trainNo) + startTime;
  if (!startStation.empty() && !arriveStation.empty())
    return base + percentEncode(stationPinyin(startStation)) + "-" +
           percentEncode(stationPinyin(arriveStation)) + startTime;
  return settings.fallbackAddress;
}

std::string searchAddressHuoche(std::string_view startStation, std::string_view arriveStation,
                                std::string_view, const Settings& settings) {
  if (startStation.empty() || arriveStation.empty()) return settings.fallbackAddress;
  return "http://" + settings.resaleHostHuoche +
         "/piao/ticketsearch.php?r=sell&f=" + percentEncode(startStation) +
         "&t=" + percentEncode(arriveStation);
}

std::string searchAddressHuochepiao(std::string_view startStation, std::string_view arriveStation,
                                    std::string_view, const Settings& settings) {
  if (startStation.empty() || arriveStation.empty()) return settings.fallbackAddress;
  return "http://" + settings.resaleHostHuochepiao + "/search.asp?chufa=" + percentEncode(startStation) +
         "&daoda=" + percentEncode(arriveStation);
}

const ResaleSource& resaleSource(ResaleBoard id) { return kSources[static_cast<int>(id)]; }

const ResaleSource* resaleSourceNamed(std::string_view name) {
  for (const ResaleSource& s : kSources)
    if (name == s.name) return &s;
  return nullptr;
}

std::string decodeResalePage(const ResaleSource& source, std::string body) {
  return source.decoding == ResaleDecoding::Utf8ToGbk ? utf8ToGbk(body) : body;
}

std::string fetchResalePage(const ResaleSource& source, const std::string& url, const Settings& settings,
                            const FetchCancel& cancelled, const PacedFetch& fetch) {
  const FetchLimits& limits = settings.fetchLimits;
  return decodeResalePage(source, source.fetch == ResaleFetch::HttpGet
                                      ? fetch.get(url, settings.*source.fetchHost + "/", limits, cancelled)
                                      : fetch.download(url, limits, cancelled));
}

ResalePost readResaleRow(const ResaleSource& source, std::string_view row,
                         const ResaleFieldContext& context) {
  ResalePost record;
  for (const ResaleFieldRule& rule : source.fields) record.*rule.field = rule.read(row, context);
  record.sourceName = std::string(source.label);
  record.postedAt = postedMoment(record.postTime, context.clock.now());
  return record;
}

RowSettling settlePost(const ResaleSource& source, ResalePost& post, const Settings& settings) {
  std::array<std::string_view, std::tuple_size_v<decltype(source.postHosts)>> hosts;
  for (size_t i = 0; i < hosts.size(); ++i)
    if (source.postHosts[i]) hosts[i] = settings.*source.postHosts[i];
  return settleFields(post, source.fields, hosts);
}

void readResalePage(ResaleCollection& collection, const ResaleSource& source, std::string_view page,
                    const ResaleFieldContext& context, ResalePageTally& tally) {
  RowWalk walk(page, source.rowMark, static_cast<int>(source.rowMark.size()));
  for (int i = 0; i < walk.count(); ++i) {
    const std::string_view row = walk.next();
    QMutexLocker lock(&collection.listLock());
    ResalePost candidate = readResaleRow(source, row, context);
    // A row without a train number is no post; the admission rule says so.
    if (!candidate.trainNo.empty()) {
      const RowSettling settling = settlePost(source, candidate, context.settings);
      if (!settling.kept()) {
        ++tally.dropped;
        continue;
      }
      tally.emptied += settling.emptied;
    }
    candidate.serialNo = collection.nextSerialNo();
    if (collection.admit(std::move(candidate), context.clock)) ++tally.admitted;
  }
}

}  // namespace corvaly
