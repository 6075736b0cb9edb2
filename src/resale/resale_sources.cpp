#include "resale/resale_sources.h"

#include <QMutexLocker>

#include "fetch/gbk.h"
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

std::string trainNo58(std::string_view r, const SpFieldContext&) {
  return getBetween(dropLine(cutToMark(r, "-")), " ", "\n");
}
std::string startStation58(std::string_view r, const SpFieldContext&) {
  return withoutStation(getBetween(dropLine(cutToMark(r, ".shtml\">")), " ", "-"));
}
std::string endStation58(std::string_view r, const SpFieldContext&) { return withoutStation(getBetween(r, "-", "\n")); }
std::string seatType58(std::string_view r, const SpFieldContext&) {
  return getBetween(skipMarks(r, "</a>)", 1, 5), "\">", "</td>");
}
std::string ticketCount58(std::string_view r, const SpFieldContext&) {
  return getBetween(skipMarks(cutToMark(r, "-"), "\r", 3, 1), " ", kTickets);
}
// Month-day dates: 1月20日 or 1-20.
std::string departDate58(std::string_view r, const SpFieldContext& c) {
  const std::string d = getBetween(r, kDepartDate, "</a>");
  if (d.empty()) return d;
  return formatSpDate(readSpDate(completeYear(normalizeDateText(d), c.clock)));
}
std::string postTime58(std::string_view r, const SpFieldContext& c) {
  const std::string p = getBetween(r, "<td class=\"center\">", "</td>");
  if (p.find('-') == std::string::npos) return p;
  return relativePostTime(formatSpDate(readSpDate(completeYear(p, c.clock))), c.clock);
}
std::string postURL58(std::string_view r, const SpFieldContext&) { return getBetween(r, "href=\"", "\">"); }

// --- source 2 ---

std::string trainNoHuoche(std::string_view r, const SpFieldContext&) {
  return getBetween(cutToMark(r, kTickets), "target=\"_blank\">", "</a>");
}
std::string startStationHuoche(std::string_view r, const SpFieldContext&) { return getBetween(r, kFrom, kTo); }
std::string endStationHuoche(std::string_view r, const SpFieldContext&) { return getBetween(r, kTo, kTrainTickets); }
std::string seatTypeHuoche(std::string_view r, const SpFieldContext&) {
  return getBetween(r, "<li class=\"cspiaorenli3\">", "</li>");
}
std::string ticketCountHuoche(std::string_view r, const SpFieldContext&) {
  return getBetween(r, kTrainNoTickets, kTickets);
}
std::string departDateHuoche(std::string_view r, const SpFieldContext&) { return getBetween(r, kTransferFont, kFrom); }
std::string postTimeHuoche(std::string_view r, const SpFieldContext& c) {
  return relativePostTime(getBetween(r, "class=\"cspiaorenli4\">", "</li>"), c.clock);
}
std::string postURLHuoche(std::string_view r, const SpFieldContext&) { return getBetween(r, "href=\"", "\" target="); }

// --- source 3 ---

std::string trainNoHuochepiao(std::string_view r, const SpFieldContext&) { return getBetween(r, kTransfer, "&nbsp;"); }
std::string startStationHuochepiao(std::string_view r, const SpFieldContext&) {
  return getBetween(afterTransfer(r), "&nbsp;", "-");
}
std::string endStationHuochepiao(std::string_view r, const SpFieldContext&) {
  return getBetween(afterTransfer(r), "-", "&nbsp;");
}
std::string seatTypeHuochepiao(std::string_view r, const SpFieldContext&) {
  return getBetween(cutToMark(afterTransfer(r), "-"), "&nbsp;", kAmount);
}
std::string ticketCountHuochepiao(std::string_view r, const SpFieldContext&) {
  return getBetween(r, kAmount, kDepartDateWord);
}
std::string departDateHuochepiao(std::string_view r, const SpFieldContext&) {
  const std::string d = getBetween(r, kDepartDate, "</a>");
  return d.empty() ? d : formatSpDate(readSpDate(d));
}
std::string postTimeHuochepiao(std::string_view r, const SpFieldContext& c) {
  const std::string p = getBetween(r, "<li class=\"c4\">", "</li>");
  return p.empty() ? p : relativePostTime(formatSpDateTime(readSpDateTime(p)), c.clock);
}
// The row's own link: the listing's title text, up to "发车日期:…</a>", sits
// inside it.
std::string postURLHuochepiao(std::string_view r, const SpFieldContext& c) {
  return "http://" + std::string(c.huochepiaoHost) + "/" + getBetween(r, "href=\"", "\" target");
}

std::string extraInfo(std::string_view, const SpFieldContext&) { return std::string(kExtraInfo); }

const SpFieldRule kFields58[] = {
    {&TInfo_SP::trainNo, trainNo58},         {&TInfo_SP::startStation, startStation58},
    {&TInfo_SP::endStation, endStation58},   {&TInfo_SP::seatType, seatType58},
    {&TInfo_SP::ticketCount, ticketCount58}, {&TInfo_SP::departDate, departDate58},
    {&TInfo_SP::postTime, postTime58},       {&TInfo_SP::extraInfo, extraInfo},
    {&TInfo_SP::postURL, postURL58},
};
const SpFieldRule kFieldsHuoche[] = {
    {&TInfo_SP::trainNo, trainNoHuoche},         {&TInfo_SP::startStation, startStationHuoche},
    {&TInfo_SP::endStation, endStationHuoche},   {&TInfo_SP::seatType, seatTypeHuoche},
    {&TInfo_SP::ticketCount, ticketCountHuoche}, {&TInfo_SP::departDate, departDateHuoche},
    {&TInfo_SP::postTime, postTimeHuoche},       {&TInfo_SP::extraInfo, extraInfo},
    {&TInfo_SP::postURL, postURLHuoche},
};
const SpFieldRule kFieldsHuochepiao[] = {
    {&TInfo_SP::trainNo, trainNoHuochepiao},         {&TInfo_SP::startStation, startStationHuochepiao},
    {&TInfo_SP::endStation, endStationHuochepiao},   {&TInfo_SP::seatType, seatTypeHuochepiao},
    {&TInfo_SP::ticketCount, ticketCountHuochepiao}, {&TInfo_SP::departDate, departDateHuochepiao},
    {&TInfo_SP::postTime, postTimeHuochepiao},       {&TInfo_SP::extraInfo, extraInfo},
    {&TInfo_SP::postURL, postURLHuochepiao},
};

std::string address58(const SpQuery& q, const Settings& s) {
  return getURL_SP_58(q.startStation, q.arriveStation, q.trainNo, q.date, s);
}
std::string addressHuoche(const SpQuery& q, const Settings& s) {
  return getURL_SP_huoche(q.startStation, q.arriveStation, q.date, s);
}
std::string addressHuochepiao(const SpQuery& q, const Settings& s) {
  return getURL_SP_huochepiao(q.startStation, q.arriveStation, q.date, s);
}

// GBK labels: 58同城, 火车网, 火车票网.
const ResaleSource kSources[] = {
    {SpSource::S58, "sp58", "58\xCD\xAC\xB3\xC7", SpFetch::HttpGet, &Settings::resaleLinkHost58, SpDecoding::Utf8ToGbk,
     "<span class=\"c_g\">", address58, kFields58},
    {SpSource::Huoche, "sphuoche", "\xBB\xF0\xB3\xB5\xCD\xF8", SpFetch::DownloadText, nullptr, SpDecoding::Utf8ToGbk,
     "class=\"cspiaorenli1\"", addressHuoche, kFieldsHuoche},
    {SpSource::Huochepiao, "sphuochepiao", "\xBB\xF0\xB3\xB5\xC6\xB1\xCD\xF8", SpFetch::DownloadText, nullptr,
     SpDecoding::None, "<li class=\"c1\">", addressHuochepiao, kFieldsHuochepiao},
};

}  // namespace

std::string getURL_SP_58(std::string_view startStation, std::string_view arriveStation, std::string_view trainNo,
                         std::string_view dateText, const Settings& settings) {
  const std::string base = "http://" + settings.resaleHost58 + "/huochepiao/";
  const std::string startTime =
      dateText.empty() ? std::string() : "/?StartTime=" + percentEncode(replaceAll(dateText, "-", "")) + "00";
  if (!trainNo.empty()) return base + percentEncode(trainNo) + startTime;
  if (!startStation.empty() && !arriveStation.empty())
    return base + percentEncode(stationPinyin(startStation)) + "-" + percentEncode(stationPinyin(arriveStation)) +
           startTime;
  return settings.fallbackAddress;
}

std::string getURL_SP_huoche(std::string_view startStation, std::string_view arriveStation, std::string_view,
                             const Settings& settings) {
  if (startStation.empty() || arriveStation.empty()) return settings.fallbackAddress;
  return "http://" + settings.resaleHostHuoche + "/piao/ticketsearch.php?r=sell&f=" + percentEncode(startStation) +
         "&t=" + percentEncode(arriveStation);
}

std::string getURL_SP_huochepiao(std::string_view startStation, std::string_view arriveStation, std::string_view,
                                 const Settings& settings) {
  if (startStation.empty() || arriveStation.empty()) return settings.fallbackAddress;
  return "http://" + settings.resaleHostHuochepiao + "/search.asp?chufa=" + percentEncode(startStation) +
         "&daoda=" + percentEncode(arriveStation);
}

const ResaleSource& resaleSource(SpSource id) { return kSources[static_cast<int>(id)]; }

const ResaleSource* resaleSourceNamed(std::string_view name) {
  for (const ResaleSource& s : kSources)
    if (name == s.name) return &s;
  return nullptr;
}

std::string decodeResalePage(const ResaleSource& source, std::string body) {
  return source.decoding == SpDecoding::Utf8ToGbk ? utf8ToGbk(body) : body;
}

std::string fetchResalePage(const ResaleSource& source, const std::string& url, const Settings& settings,
                            const FetchCancel& cancelled) {
  const FetchLimits& limits = settings.fetchLimits;
  return decodeResalePage(source, source.fetch == SpFetch::HttpGet
                                      ? httpGet(url, settings.*source.fetchHost + "/", limits, cancelled)
                                      : downloadText(url, limits, cancelled));
}

TInfo_SP readRow_SP(const ResaleSource& source, std::string_view row, const SpFieldContext& context) {
  TInfo_SP record;
  for (const SpFieldRule& rule : source.fields) record.*rule.field = rule.read(row, context);
  record.sourceName = std::string(source.label);
  return record;
}

void readResalePage(ResaleCollection& collection, const ResaleSource& source, std::string_view page,
                    const SpFieldContext& context, int& admitted) {
  RowWalk walk(page, source.rowMark, static_cast<int>(source.rowMark.size()));
  for (int i = 0; i < walk.count(); ++i) {
    const std::string_view row = walk.next();
    QMutexLocker lock(&collection.listLock());
    TInfo_SP candidate = readRow_SP(source, row, context);
    candidate.serialNo = collection.nextSerialNo();
    if (collection.admit(std::move(candidate), context.clock)) ++admitted;
  }
}

}  // namespace corvaly
