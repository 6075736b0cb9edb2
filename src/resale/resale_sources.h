// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three transfer boards, each described the same way: its search
// address and how its page is fetched and decoded here, and how its page is
// read by its site description, through the one site reader. Texts are GBK bytes; everything here is safe on any thread.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/settings.h"
#include "fetch/field_rules.h"
#include "fetch/paced_fetch.h"
#include "sites/site_description.h"
#include "sites/site_reader.h"
#include "resale/resale_collection.h"
#include "resale/resale_record.h"

namespace corvaly {

// The view's fields as typed (GBK, not trimmed); date empty or yyyy-mm-dd.
struct ResaleQuery {
  std::string startStation;
  std::string arriveStation;
  std::string trainNo;
  std::string date;
};

// Search addresses. A source that cannot search with what it is given
// fetches fallbackAddress. Values typed by the user are percent-encoded.
// Source 1: the stations as lower-case pinyin, or the train number, which
// wins; a date adds "/?StartTime=yyyymmdd00".
std::string searchAddress58(std::string_view startStation, std::string_view arriveStation,
                            std::string_view trainNo, std::string_view dateText, const Settings& settings);
// Sources 2 and 3 need both stations; they take the date and do not use it.
std::string searchAddressHuoche(std::string_view startStation, std::string_view arriveStation,
                                std::string_view dateText, const Settings& settings);
std::string searchAddressHuochepiao(std::string_view startStation, std::string_view arriveStation,
                                    std::string_view dateText, const Settings& settings);

// What a board's date steps read besides the row: the clock; and the
// settings, whose hosts source 3's post addresses are relative to and every
// post address must name.
struct ResaleFieldContext {
  const Clock& clock;
  const Settings& settings;
};

enum class ResaleFetch { HttpGet, DownloadText };
enum class ResaleDecoding { Utf8ToGbk, None };

struct ResaleSource {
  ResaleBoard id;
  const char* name;        // the command line's page kind: sp58, sphuoche, sphuochepiao
  std::string_view label;  // sourceName (GBK)
  ResaleFetch fetch;
  std::string Settings::*fetchHost;  // httpGet's host argument, followed by "/"
  ResaleDecoding decoding;
  std::string_view rowMark;      // its description's row marker
  std::string_view resultFrame;  // its description's frame: on every result page, with posts or without
  std::string (*address)(const ResaleQuery& query, const Settings& settings);
  SiteDescriptionPtr site;  // how its pages are read (sp58, sphuoche, sphuochepiao)
  // The hosts its posts' addresses may name: its own and where its links go.
  std::array<std::string Settings::*, 2> postHosts;
};

// The board as the program describes it.
const ResaleSource& resaleSource(ResaleBoard id);
// The board read by the description in effect (a user's file of its id
// wins); `problem` gets what is wrong with a user's file that did not load
// (UTF-8), empty when nothing is.
ResaleSource resaleSourceInEffect(const ResaleSource& source, std::string& problem);
// By command-line name, or nullptr.
const ResaleSource* resaleSourceNamed(std::string_view name);

// A page as fetched, in the GBK the rules read: sources 1 and 2 send UTF-8,
// which is empty when ill-formed.
std::string decodeResalePage(const ResaleSource& source, std::string body);

// The page at url as the board sent it, fetched through `fetch` within
// `limits`. Throws FetchError, also when cancelled.
std::string fetchRawResalePage(const ResaleSource& source, const std::string& url, const Settings& settings,
                               const FetchLimits& limits, const FetchCancel& cancelled = {},
                               const PacedFetch& fetch = {});

// The page at url as the source's rules read it (GBK), fetched through
// `fetch`. Throws FetchError, also when cancelled.
std::string fetchResalePage(const ResaleSource& source, const std::string& url, const Settings& settings,
                            const FetchCancel& cancelled = {}, const PacedFetch& fetch = {});

// The date steps of the boards' descriptions, by the railway clock: an
// empty date stays empty; a post's age is asked of every text.
SiteDateSteps boardDateSteps(const Clock& clock);
// The hosts a post address of the board read by `site` may name: its
// configured hosts and the description's host patterns.
std::vector<std::string_view> boardPostHosts(const ResaleSource& source, const SiteDescription& site,
                                             const Settings& settings);

// What became of a page's rows: taken into the collection, or dropped for a
// field that did not hold what the board shows (a damaged page, a changed
// layout). Rows the admission rule turns away (known, past, no train) are
// neither.
struct ResalePageTally {
  int admitted = 0;
  int dropped = 0;
  int emptied = 0;  // fields of kept rows shown empty
};

// Offers each row of a fetched page (at most 100) that settlePost keeps to the admission rule, cutting and admitting it under
// listLock; `tally` counts what became of the rows. A date that cannot be
// read throws ResaleDateError and ends the page there.
void readResalePage(ResaleCollection& collection, const ResaleSource& source, std::string_view page,
                    const ResaleFieldContext& context, ResalePageTally& tally);

}  // namespace corvaly
