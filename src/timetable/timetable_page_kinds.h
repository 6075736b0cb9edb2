// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The timetable site's two result pages. How each is read comes from its
// site description (timetable-stations, timetable-train); what the program
// makes of it is here: its query address, the list its records go to and
// one entry per record field, with its name in corvaly-cli's output and the
// grid column it shows in. Texts are GBK bytes; everything here is safe on
// any thread.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sites/site_description.h"
#include "timetable/timetable_address.h"
#include "timetable/timetable_records.h"

namespace corvaly {

enum class TimetableKind { StationToStation, ByTrain };

// The host the site's pages are read for: their station links name it.
class TimetableSiteLinks {
 public:
  explicit TimetableSiteLinks(std::string_view timetableHost) : host_(timetableHost) {}
  std::string_view host() const { return host_; }

 private:
  std::string host_;
};

template <typename Record>
struct TimetableField {
  const char* name;  // the record field's name: `parse zz|cc` output, and the description's field
  std::string Record::*field;
  // The grid column: its name in `zz|cc` output, its header (UTF-8) and
  // width. A field without a column shows in the next field's column, ahead
  // of it and joined by " - ".
  const char* column;
  const char* header;
  int width;
};

template <typename Record>
struct TimetablePageKind {
  TimetableKind kind;
  TimetableAddress (*address)(const TimetableQuery& query, std::string_view timetableHost);
  std::vector<Record> TimetableLists::*list;
  std::span<const TimetableField<Record>> fields;  // in record order
  SiteDescriptionPtr site;  // how its pages are read
  // The description's markers (views into `site`): its rows, the frame on
  // every result page, and what a page without trains says.
  std::string_view rowMarker;
  std::string_view resultFrame;
  std::string_view emptyPage;
};

// Trains between two stations, by the program's own description.
const TimetablePageKind<TimetableTrainRow>& stationToStationPage();
// The stops of one train, by the program's own description. Its price cells
// stand further on in a row whose running-time cell holds an upper-case "D"
// or "C".
const TimetablePageKind<TimetableStopRow>& trainStopsPage();

// `kind` read by `site` instead of the program's own description.
template <typename Record>
TimetablePageKind<Record> readBy(const TimetablePageKind<Record>& kind, SiteDescriptionPtr site) {
  TimetablePageKind<Record> described = kind;
  described.rowMarker = site->rowMarker;
  described.resultFrame = site->frame.empty() ? std::string_view() : std::string_view(site->frame.front());
  described.emptyPage = site->empty.empty() ? std::string_view() : std::string_view(site->empty.front());
  described.site = std::move(site);
  return described;
}

// `kind` by the description in effect (a user's file of its id wins);
// `problem` gets what is wrong with a user's file that did not load (UTF-8).
template <typename Record>
TimetablePageKind<Record> timetableKindInEffect(const TimetablePageKind<Record>& kind, std::string& problem);

extern template TimetablePageKind<TimetableTrainRow> timetableKindInEffect(
    const TimetablePageKind<TimetableTrainRow>&, std::string&);
extern template TimetablePageKind<TimetableStopRow> timetableKindInEffect(
    const TimetablePageKind<TimetableStopRow>&, std::string&);

}  // namespace corvaly
