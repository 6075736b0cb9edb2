// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_sources.h"

#include <QMutexLocker>

#include "core/gbk.h"
#include "core/settings_key.h"
#include "fetch/http_fetch.h"
#include "fetch/text_cut.h"
#include "resale/resale_dates.h"
#include "sites/site_catalog.h"
#include "sites/site_host.h"
#include "sites/site_reader.h"
#include "stations/pinyin.h"

namespace corvaly {

namespace {

// The post member each field of a board's description fills, by name.
constexpr std::pair<std::string_view, std::string ResalePost::*> kPostFields[] = {
    {"trainNo", &ResalePost::trainNo},         {"startStation", &ResalePost::startStation},
    {"endStation", &ResalePost::endStation},   {"seatType", &ResalePost::seatType},
    {"ticketCount", &ResalePost::ticketCount}, {"departDate", &ResalePost::departDate},
    {"postTime", &ResalePost::postTime},       {"extraInfo", &ResalePost::extraInfo},
    {"postURL", &ResalePost::postURL},
};

// Gives one entry for each field of the description, in its order, so that readResalePage can use
// the same index for members and cut texts. A field whose name is not in kPostFields keeps nullptr
// and is not stored.
std::vector<std::string ResalePost::*> postMembers(const SiteDescription& site) {
  std::vector<std::string ResalePost::*> members;
  for (const SiteField& field : site.fields) {
    members.push_back(nullptr);
    for (const auto& [name, member] : kPostFields)
      if (field.name == name) members.back() = member;
  }
  return members;
}

}  // namespace

SiteDateSteps boardDateSteps(const Clock& clock) {
  // The steps hold the clock by reference, so it must outlive them.
  return [&clock](std::string_view step, std::string_view value) -> std::string {
    // Asked before the test for empty: relativePostTime throws on an empty text, so a missing age
    // ends the page while a missing date stays empty.
    if (step == "post_age") return relativePostTime(value, clock);
    if (value.empty()) return {};
    if (step == "complete_year") return completeYear(value, clock);
    if (step == "day") return formatResaleDate(readResaleDate(value));
    if (step == "day_time") return formatResaleDateTime(readResaleDateTime(value));
    // A step name not handled above leaves the value as it is.
    return std::string(value);
  };
}

// The result holds views into settings and site; both must stay alive and unchanged while the list
// is used.
std::vector<std::string_view> boardPostHosts(const ResaleSource& source, const SiteDescription& site,
                                             const Settings& settings) {
  std::vector<std::string_view> hosts;
  // A board with a single configured host has nullptr in the second place.
  for (std::string Settings::*host : source.postHosts)
    if (host) hosts.push_back(settings.*host);
  for (const std::string& pattern : site.postHosts) hosts.push_back(pattern);
  return hosts;
}

namespace {

// The host a description's settings key names.
std::string hostOf(const SiteDescription& site, const Settings& settings) {
  const SettingsKey* key = settingsKeyNamed(settingsKeys(), QString::fromStdString(site.hostSetting));
  // A description that names no known key gets an empty host.
  return key ? key->valueIn(settings).toStdString() : std::string();
}

// This wrapper and the two after it give the address functions the one signature that
// ResaleSource::address holds. Only this board is handed the train number.
std::string queryAddress58(const ResaleQuery& q, const Settings& s) {
  return searchAddress58(q.startStation, q.arriveStation, q.trainNo, q.date, s);
}
std::string queryAddressHuoche(const ResaleQuery& q, const Settings& s) {
  return searchAddressHuoche(q.startStation, q.arriveStation, q.date, s);
}
std::string queryAddressHuochepiao(const ResaleQuery& q, const Settings& s) {
  return searchAddressHuochepiao(q.startStation, q.arriveStation, q.date, s);
}

// GBK labels: 58同城, 火车网, 火车票网. How each board's page is read is its
// description's.
ResaleSource describedBy(ResaleSource source, std::string_view id) {
  // rowMark and resultFrame are views of the description's own texts, so they are set together
  // with site and must be replaced together with it.
  source.site = builtInSite(id);
  source.rowMark = source.site->rowMarker;
  // A built-in description needs at least one frame text, since front() has no answer for an empty
  // list.
  source.resultFrame = source.site->frame.front();
  return source;
}

const std::array<ResaleSource, 3>& sources() {
  // Built once, at the first call, and kept to the program's end, so references and pointers into
  // it stay good. The rows must stand in the order of ResaleBoard, whose value resaleSource uses
  // as the index. The empty places for row mark, frame and site are filled by describedBy.
  static const std::array<ResaleSource, 3> all = {
      describedBy({ResaleBoard::S58, "sp58", "58\xCD\xAC\xB3\xC7", ResaleFetch::HttpGet, &Settings::resaleLinkHost58,
                   ResaleDecoding::Utf8ToGbk, {}, {}, queryAddress58, {},
                   {&Settings::resaleHost58, &Settings::resaleLinkHost58}},
                  "sp58"),
      describedBy({ResaleBoard::Huoche, "sphuoche", "\xBB\xF0\xB3\xB5\xCD\xF8", ResaleFetch::DownloadText, nullptr,
                   ResaleDecoding::Utf8ToGbk, {}, {}, queryAddressHuoche, {}, {&Settings::resaleHostHuoche, nullptr}},
                  "sphuoche"),
      describedBy({ResaleBoard::Huochepiao, "sphuochepiao", "\xBB\xF0\xB3\xB5\xC6\xB1\xCD\xF8",
                   ResaleFetch::DownloadText, nullptr, ResaleDecoding::None, {}, {}, queryAddressHuochepiao, {},
                   {&Settings::resaleHostHuochepiao, nullptr}},
                  "sphuochepiao"),
  };
  return all;
}

}  // namespace

std::string searchAddress58(std::string_view startStation, std::string_view arriveStation,
                            std::string_view trainNo, std::string_view dateText, const Settings& settings) {
  const std::string base = "http://" + settings.resaleHost58 + "/huochepiao/";
  // "2011-01-20" loses its dashes and gains two zeros: 2011012000.
  const std::string startTime =
      dateText.empty() ? std::string() : "/?StartTime=" + percentEncode(replaceAll(dateText, "-", "")) + "00";
  if (!trainNo.empty()) return base + percentEncode(trainNo) + startTime;
  // One station alone is not enough and leads to the fallback, which drops the date as well.
  if (!startStation.empty() && !arriveStation.empty())
    return base + percentEncode(stationPinyin(startStation)) + "-" +
           percentEncode(stationPinyin(arriveStation)) + startTime;
  return settings.fallbackAddress;
}

std::string searchAddressHuoche(std::string_view startStation, std::string_view arriveStation,
                                std::string_view, const Settings& settings) {
  // The fallback must go back unchanged: ResaleBoardWorker::run compares the address with it to
  // know that no result page is to be expected.
  if (startStation.empty() || arriveStation.empty()) return settings.fallbackAddress;
  return "http://" + settings.resaleHostHuoche +
         "/piao/ticketsearch.php?r=sell&f=" + percentEncode(startStation) +
         "&t=" + percentEncode(arriveStation);
}

std::string searchAddressHuochepiao(std::string_view startStation, std::string_view arriveStation,
                                    std::string_view, const Settings& settings) {
  if (startStation.empty() || arriveStation.empty()) return settings.fallbackAddress;
  // The station texts themselves go into the query here, not their pinyin as in searchAddress58.
  return "http://" + settings.resaleHostHuochepiao + "/search.asp?chufa=" + percentEncode(startStation) +
         "&daoda=" + percentEncode(arriveStation);
}

// The id is not range-checked; a new board needs its row in sources() as well as its enum value.
const ResaleSource& resaleSource(ResaleBoard id) { return sources()[static_cast<size_t>(id)]; }

ResaleSource resaleSourceInEffect(const ResaleSource& source, std::string& problem) {
  SiteChoice choice = chooseSite(source.site->id);
  // Overwritten on each call, so a message from an earlier one does not linger.
  problem = std::move(choice.problem);
  ResaleSource described = source;
  described.site = std::move(choice.site);
  // The copy still carries views of the built-in description; both are set anew so that the page
  // check and the reader follow the same one.
  described.rowMark = described.site->rowMarker;
  // Unlike a built-in description, the chosen one may come without a frame; the result frame is
  // then empty.
  described.resultFrame = described.site->frame.empty() ? std::string_view() : described.site->frame.front();
  return described;
}

const ResaleSource* resaleSourceNamed(std::string_view name) {
  // Compares the command-line name exactly, upper and lower case included; the GBK label is not
  // searched.
  for (const ResaleSource& s : sources())
    if (name == s.name) return &s;
  return nullptr;
}

std::string decodeResalePage(const ResaleSource& source, std::string body) {
  return source.decoding == ResaleDecoding::Utf8ToGbk ? utf8ToGbk(body) : body;
}

std::string fetchRawResalePage(const ResaleSource& source, const std::string& url, const Settings& settings,
                               const FetchLimits& limits, const FetchCancel& cancelled, const PacedFetch& fetch) {
  // fetchHost is read only for HttpGet. The DownloadText boards leave it nullptr, so a board
  // switched to HttpGet must be given a host too.
  return source.fetch == ResaleFetch::HttpGet ? fetch.get(url, settings.*source.fetchHost + "/", limits, cancelled)
                                              : fetch.download(url, limits, cancelled);
}

std::string fetchResalePage(const ResaleSource& source, const std::string& url, const Settings& settings,
                            const FetchCancel& cancelled, const PacedFetch& fetch) {
  return decodeResalePage(source, fetchRawResalePage(source, url, settings, settings.fetchLimits, cancelled, fetch));
}

void readResalePage(ResaleCollection& collection, const ResaleSource& source, std::string_view page,
                    const ResaleFieldContext& context, ResalePageTally& tally) {
  // Members, hosts and reader all work from this bound copy, so that field positions and addresses
  // agree with each other.
  const SiteDescription site = bindSiteHost(*source.site, hostOf(*source.site, context.settings));
  const auto members = postMembers(site);
  const std::vector<std::string_view> hosts = boardPostHosts(source, site, context.settings);
  // Lives outside the try so that the handler can still count the rows read before a date failed.
  SitePageReading reading;
  const auto tallied = [&] {
    // Added, not assigned: a tally used for several pages sums them up.
    tally.dropped += static_cast<int>(reading.dropped.size());
    tally.emptied += reading.emptiedFields();
  };
  try {
    readSitePageInto(
        reading, site, page, hosts, {},
        [&](std::vector<std::string>& fields) {
          ResalePost candidate;
          // Relies on fields holding a text for each field of the description, in the same order
          // as members.
          for (size_t i = 0; i < members.size(); ++i)
            if (members[i]) candidate.*members[i] = std::move(fields[i]);
          candidate.sourceName = std::string(source.label);
          // Needs postTime already filled in, and must come before the candidate is moved into the
          // collection.
          candidate.postedAt = postedMoment(candidate.postTime, context.clock.now());
          // Held from the serial number to the admission: the number follows the size of the list,
          // so another board's worker admitting a post in between would make it wrong. The lock is
          // taken anew for each row, which lets the other boards in between rows.
          QMutexLocker lock(&collection.listLock());
          candidate.serialNo = collection.nextSerialNo();
          // A row turned away here is not counted at all. Admissions go straight into the tally,
          // so they stand even if a later row throws.
          if (collection.admit(std::move(candidate), context.clock)) ++tally.admitted;
        },
        boardDateSteps(context.clock));
  } catch (const ResaleDateError&) {
    // Posts admitted before the bad date stay in the collection; the dropped and emptied counts
    // are added before the error goes on to the caller.
    tallied();
    throw;
  }
  tallied();
}

}  // namespace corvaly
