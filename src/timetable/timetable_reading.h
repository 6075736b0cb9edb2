// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Both timetable page kinds read by their descriptions through the one site
// reader: a row into a record, a page into its kept records, and a record
// into the fields corvaly-cli prints or the cells its grid shows.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fetch/field_rules.h"
#include "fetch/row_walk.h"
#include "sites/site_host.h"
#include "sites/site_reader.h"
#include "timetable/timetable_page_kinds.h"

namespace corvaly {

// The record member each field of the kind's description fills, matched by
// name; nullptr for a field the record has none of.
template <typename Record>
std::vector<std::string Record::*> timetableMembers(const TimetablePageKind<Record>& kind) {
  std::vector<std::string Record::*> members;
  for (const SiteField& field : kind.site->fields) {
    members.push_back(nullptr);
    for (const TimetableField<Record>& f : kind.fields)
      if (field.name == f.name) members.back() = f.field;
  }
  return members;
}

// A record of one row text (the page after the row's marker and one byte,
// running to the end of the page), unchecked.
template <typename Record>
Record readTimetableRow(const TimetablePageKind<Record>& kind, std::string_view row,
                        const TimetableSiteLinks& links) {
  const SiteDescription site = bindSiteHost(*kind.site, links.host());
  const auto members = timetableMembers(kind);
  Record record;
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i]) record.*members[i] = readSiteField(site.fields[i], row);
  return record;
}

// Reads a page: each kept record to `keep`, in page order. Rows without a
// train number are no train's rows and are neither kept nor dropped.
template <typename Record>
SitePageReading readTimetableRecords(const TimetablePageKind<Record>& kind, std::string_view page,
                                     std::string_view timetableHost, const std::function<void(Record&&)>& keep) {
  const SiteDescription site = bindSiteHost(*kind.site, timetableHost);
  const auto members = timetableMembers(kind);
  return readSitePage(site, page, {}, {}, [&](std::vector<std::string>& fields) {
    Record record;
    for (size_t i = 0; i < members.size(); ++i)
      if (members[i]) record.*members[i] = std::move(fields[i]);
    keep(std::move(record));
  });
}

// The kept records of a whole page (at most the row cap); `dropped` counts
// the rows left out for a key field, `emptied` the fields shown empty
// (both added to).
template <typename Record>
std::vector<Record> readTimetablePage(const TimetablePageKind<Record>& kind, std::string_view page,
                                      std::string_view timetableHost, int& dropped, int& emptied) {
  std::vector<Record> records;
  const SitePageReading reading = readTimetableRecords<Record>(
      kind, page, timetableHost, [&](Record&& record) { records.push_back(std::move(record)); });
  dropped += static_cast<int>(reading.dropped.size());
  emptied += reading.emptiedFields();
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
