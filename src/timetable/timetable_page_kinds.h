// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The timetable site's two result pages, each described the same way: its
// query address, the marker that opens each result row, the list its records
// go to and one entry per record field. A field's entry holds the rule that
// cuts it from a row, its name in corvaly-cli's output and the grid column it
// shows in, so a field is added or changed in one place. Texts are GBK bytes;
// everything here is safe on any thread.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fetch/field_rules.h"
#include "timetable/timetable_address.h"
#include "timetable/timetable_records.h"

namespace corvaly {

enum class TimetableKind { StationToStation, ByTrain };

// The two markers that name the site itself: its host followed by "/", and
// that without its first byte. Built once per page.
class TimetableSiteLinks {
 public:
  explicit TimetableSiteLinks(std::string_view timetableHost);
  std::string_view siteLink() const { return siteLink_; }
  std::string_view shortSiteLink() const { return std::string_view(siteLink_).substr(1); }

 private:
  std::string siteLink_;
};

template <typename Record>
struct TimetableField {
  const char* name;  // the record field's name: `parse zz|cc` output
  std::string Record::*field;
  // Cuts the field from a row text: the page after the row's marker and one
  // byte, running to the end of the page. Never fails: a missing marker gives
  // an empty field or a field of a later row.
  std::string (*read)(std::string_view row, const TimetableSiteLinks& links);
  // The grid column: its name in `zz|cc` output, its header (UTF-8) and
  // width. A field without a column shows in the next field's column, ahead
  // of it and joined by " - ".
  const char* column;
  const char* header;
  int width;
  FieldCheck check;  // what the field may hold as the site shows it
};

template <typename Record>
struct TimetablePageKind {
  TimetableKind kind;
  TimetableAddress (*address)(const TimetableQuery& query, std::string_view timetableHost);
  std::string_view rowMarker;
  std::string_view resultFrame;  // on every result page, with trains or without
  std::string_view emptyPage;    // what a page without trains says, in any layout
  std::vector<Record> TimetableLists::*list;
  std::span<const TimetableField<Record>> fields;  // in record order
};

// Trains between two stations.
const TimetablePageKind<TimetableTrainRow>& stationToStationPage();
// The stops of one train. Its price cells stand further on in a row whose
// running-time cell holds an upper-case "D" or "C".
const TimetablePageKind<TimetableStopRow>& trainStopsPage();

}  // namespace corvaly
