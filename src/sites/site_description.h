// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The placeholders a marker or step text holds for the host the settings
// give the site, and for that host without its first character (which also
// finds the host's links written with another first label), filled in by
// bindSiteHost before its pages are read.
inline constexpr std::string_view kHostPlaceholder = "{host}";
inline constexpr std::string_view kHostTailPlaceholder = "{host.tail}";

// What the program knows about one site, as its description file says it:
// where its pages are, how a page proves it is one of its result pages, and
// how each field of a result row is cut from the row and checked. Texts the
// reader searches for are GBK bytes, converted once when the file is read.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fetch/field_rules.h"

namespace corvaly {

// The date steps a description may name: "normalise" (2011年1月6日 ->
// 2011-1-6), and those that read the railway clock, which the caller of the
// reader supplies: "complete_year" (1-20 -> 2011-1-20), "day" (yyyy-mm-dd),
// "day_time" (yyyy-mm-dd hh:nn:ss) and "post_age" (how long ago).
inline constexpr std::string_view kSiteDateSteps[] = {"normalise", "complete_year", "day", "day_time", "post_age"};

// The newest description format this program reads.
inline constexpr int kSiteFormat = 1;

// The largest page a site is taken to send unless its description says.
inline constexpr std::size_t kDefaultMaxPageBytes = 4u << 20;

// One step of a field rule, applied to what the steps before it left.
struct SiteStep {
  enum class Kind {
    Cut,       // from the first `text` on (the whole text without one)
    From,      // from the first `text` on (nothing without one)
    Until,     // up to the first `text` (the whole text without one)
    Skip,      // `times` rounds: drop through the next `text` and `extra` + 1 bytes from its start
    Between,   // the text between `text` and `until` (see getBetween)
    First,     // the first `times` bytes
    Remove,    // every `text` removed
    Replace,   // every `text` replaced by `with`
    BlankAs,   // `with` when the value is empty or one of `texts`
    Constant,  // `with`, whatever the row holds
    If,        // `then` when what `test` leaves holds one of `texts`, else `otherwise`
    Prefix,    // `text` put before the value (a site's host before a relative address, say)
    Dates,     // the date step `text` names: normalise here, the others by the reader's caller's clock
  };
  Kind kind = Kind::Cut;
  std::string text;
  std::string until;
  std::string with;
  std::vector<std::string> texts;
  int times = 1;
  int extra = 0;
  std::vector<SiteStep> test;
  std::vector<SiteStep> then;
  std::vector<SiteStep> otherwise;
};

// One field of a row: its steps, then, when it has parts, each part's steps
// from what they left, the parts joined by `join`.
struct SiteField {
  std::string name;  // the record member it fills, and its name in the command line's output
  std::vector<SiteStep> steps;
  std::vector<std::vector<SiteStep>> parts;
  std::string join;
  FieldCheck check;
  const char* checkName = "text";  // for `site check`: text, train-number, date, address
};

// How many pages a result has: the marks counted between two texts of the
// page from its first row on, less one.
struct SitePageCount {
  std::string from;
  std::string until;
  std::string mark;
};

struct SiteDescription {
  std::string id;
  std::string label;  // UTF-8
  int format = kSiteFormat;
  std::string kind;
  std::string encoding = "gbk";  // of its pages: gbk or utf-8
  std::string fetch = "get";     // get: with the host argument; download: without
  std::string hostSetting;       // the settings key naming its host
  std::vector<std::string> frame;                // markers of a result page, with rows or without
  std::vector<std::string> empty;                // markers or texts of a page that says there is nothing
  std::string rowMarker;
  int rowSkip = 0;  // bytes a row step drops after the marker's first byte (default: the marker and one byte)
  int rowCap = 100;
  bool hasPageCount = false;
  SitePageCount pageCount;
  std::vector<SiteField> fields;  // in record order
  std::vector<std::string> postHosts;  // host patterns a post address may name besides the configured hosts
  std::size_t maxPageBytes = kDefaultMaxPageBytes;
  std::string source;  // where it was read from: "built in" or the file's path
  std::string text;    // the YAML it was read from, comments and all
};

using SiteDescriptionPtr = std::shared_ptr<const SiteDescription>;

}  // namespace corvaly
