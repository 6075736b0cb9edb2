// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one reader of every site's pages, driven by its description: whether a
// page is one of the site's, its page count, and each row's fields by their
// steps and checks. What it found is kept for the views' notes, the command
// line and `site check`. Texts are GBK bytes; safe on any thread.

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sites/site_description.h"

namespace corvaly {

// A row left out: the key field that failed and its check.
struct DroppedSiteRow {
  int row = 0;  // from 1, in page order
  std::string field;
  std::string check;
};

struct SitePageReading {
  // What proved the page one of the site's: "row marker", "frame marker" or
  // "empty marker", with the marker; empty when nothing did.
  std::string recognisedBy;
  std::string marker;  // the marker that did (GBK)
  // A frame marker on a page with neither a row nor any of the site's
  // empty-page texts, which is then not recognised (GBK); empty otherwise.
  std::string frameWithoutRows;
  int pageCount = -1;  // by the page-count rule; -1 without a pager or rule
  int rows = 0;        // rows read, at most the row cap
  int kept = 0;
  int withoutKey = 0;  // rows whose first key field is empty: no rows of the site, never shown
  std::vector<DroppedSiteRow> dropped;
  std::map<std::string, int> emptied;  // by field name: fields of kept rows shown empty
  int emptiedFields() const;
  bool recognised() const { return !recognisedBy.empty(); }
};

// The date steps that read the railway clock, done by the reader's caller:
// the step's name and the value, to the value it makes. A date it cannot read
// may throw, which ends the page. Without them such a step leaves the value.
using SiteDateSteps = std::function<std::string(std::string_view step, std::string_view value)>;

// One field of a row text R (the page after the row's marker and one byte,
// running to the end of the page), by its steps; unchecked.
std::string readSiteField(const SiteField& field, std::string_view row, const SiteDateSteps& dates = {});

// Takes a kept row's fields, in the description's order; it may move them out.
using SiteRowSink = std::function<void(std::vector<std::string>& fields)>;

// Reads a page: recognises it, tells `pageCount` its page count (only for a
// recognised page, before any row), then hands every kept row's fields,
// settled by their checks, to `keep`. `hosts` are what an address field may
// name. Never throws for what the page holds; requireReadPage does.
SitePageReading readSitePage(const SiteDescription& site, std::string_view page,
                             std::span<const std::string_view> hosts, const std::function<void(int)>& pageCount,
                             const SiteRowSink& keep, const SiteDateSteps& dates = {});

// The same into `reading`, which holds what was found so far when a date
// step throws.
void readSitePageInto(SitePageReading& reading, const SiteDescription& site, std::string_view page,
                      std::span<const std::string_view> hosts, const std::function<void(int)>& pageCount,
                      const SiteRowSink& keep, const SiteDateSteps& dates = {});

// Throws PageNotRecognised for a page no marker proved the site's, or one
// whose every row was dropped for a key field.
void requireReadPage(const SitePageReading& reading, std::string_view page);

}  // namespace corvaly
