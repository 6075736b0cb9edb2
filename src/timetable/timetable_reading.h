// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one reader of both timetable page kinds, driven by their field tables:
// a row into a record, a page into its kept records, and a record into the
// fields corvaly-cli prints or the cells its grid shows.

#include <string>
#include <string_view>
#include <vector>

#include "fetch/field_rules.h"
#include "fetch/row_walk.h"
#include "timetable/timetable_page_kinds.h"

namespace corvaly {

template <typename Record>
Record readTimetableRow(const TimetablePageKind<Record>& kind, std::string_view row,
                        const TimetableSiteLinks& links) {
  return readFields<Record>(kind.fields, row, links);
}

// Whether a row's record is kept, its fields trimmed on the way and those
// that cannot be read emptied and counted in `emptied`. A row without a
// train number is no train's row and is neither kept nor dropped.
enum class TimetableRowVerdict { Kept, NoTrain, Implausible };

template <typename Record>
TimetableRowVerdict judgeTimetableRow(const TimetablePageKind<Record>& kind, Record& record, int& emptied) {
  if (record.trainNo.empty()) return TimetableRowVerdict::NoTrain;
  const RowSettling settling = settleFields(record, kind.fields);
  if (!settling.kept()) return TimetableRowVerdict::Implausible;
  emptied += settling.emptied;
  return TimetableRowVerdict::Kept;
}

// The kept records of a whole page (at most 100 rows); `dropped` counts the
// rows left out for a key field, `emptied` the fields shown empty.
template <typename Record>
std::vector<Record> readTimetablePage(const TimetablePageKind<Record>& kind, std::string_view page,
                                      std::string_view timetableHost, int& dropped, int& emptied) {
  const TimetableSiteLinks links(timetableHost);
  std::vector<Record> records;
  forEachRow(page, kind.rowMarker, [&](std::string_view row) {
    Record record = readTimetableRow(kind, row, links);
    const TimetableRowVerdict verdict = judgeTimetableRow(kind, record, emptied);
    if (verdict == TimetableRowVerdict::Kept) records.push_back(std::move(record));
    if (verdict == TimetableRowVerdict::Implausible) ++dropped;
  });
  return records;
}

// The same without the emptied fields' count.
template <typename Record>
std::vector<Record> readTimetablePage(const TimetablePageKind<Record>& kind, std::string_view page,
                                      std::string_view timetableHost, int& dropped) {
  int emptied = 0;
  return readTimetablePage(kind, page, timetableHost, dropped, emptied);
}

// The same without the counts.
template <typename Record>
std::vector<Record> readTimetablePage(const TimetablePageKind<Record>& kind, std::string_view page,
                                      std::string_view timetableHost) {
  int dropped = 0;
  return readTimetablePage(kind, page, timetableHost, dropped);
}

template <typename Record>
std::vector<std::string> fieldNames(const TimetablePageKind<Record>& kind) {
  std::vector<std::string> names;
  for (const TimetableField<Record>& f : kind.fields) names.emplace_back(f.name);
  return names;
}

// The fields in record order.
template <typename Record>
std::vector<std::string> fieldsOf(const TimetablePageKind<Record>& kind, const Record& record) {
  std::vector<std::string> fields;
  for (const TimetableField<Record>& f : kind.fields) fields.push_back(record.*f.field);
  return fields;
}

template <typename Record>
std::vector<std::string> columnNames(const TimetablePageKind<Record>& kind) {
  std::vector<std::string> names;
  for (const TimetableField<Record>& f : kind.fields)
    if (f.column) names.emplace_back(f.column);
  return names;
}

// The cells of a record's grid row, one per column.
template <typename Record>
std::vector<std::string> gridRow(const TimetablePageKind<Record>& kind, const Record& record) {
  std::vector<std::string> cells;
  std::string joined;
  for (const TimetableField<Record>& f : kind.fields) {
    if (!f.column) {
      joined += record.*f.field + " - ";
      continue;
    }
    cells.push_back(joined + record.*f.field);
    joined.clear();
  }
  return cells;
}

}  // namespace corvaly
