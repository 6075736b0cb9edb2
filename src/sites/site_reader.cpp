// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/site_reader.h"

#include <algorithm>

#include "core/gbk.h"
#include "fetch/fetch_failure.h"
#include "fetch/field_rules.h"
#include "fetch/row_walk.h"
#include "fetch/text_cut.h"

namespace corvaly {

namespace {

// The steps from `text` on. Cuts and skips narrow the view; the steps that
// make a new text keep it in `owned`, which the view then points into, so
// that no step copies the rest of the page.
std::string_view applySteps(std::span<const SiteStep> steps, std::string_view text, std::string& owned,
                            const SiteDateSteps& dates) {
  std::string_view value = text;
  // `made` is complete before `owned` is replaced, so a step may build it from a view into the old
  // `owned`. The view is set afterwards, because the assignment may free what it pointed to.
  const auto own = [&](std::string made) {
    owned = std::move(made);
    value = owned;
  };
  for (const SiteStep& step : steps) {
    switch (step.kind) {
      case SiteStep::Kind::Cut:
        value = cutToMark(value, step.text);
        break;
      case SiteStep::Kind::From: {
        // The mark itself is kept, and a value without it becomes empty.
        const size_t at = value.find(step.text);
        value = at == std::string_view::npos ? std::string_view() : value.substr(at);
        break;
      }
      case SiteStep::Kind::Until:
        // Here a missing mark changes nothing: find gives npos and substr then takes the whole
        // value. With the mark "</td>", "K12</td>" becomes "K12".
        value = value.substr(0, value.find(step.text));
        break;
      case SiteStep::Kind::Skip:
        value = skipMarks(value, step.text, step.times, step.extra);
        break;
      case SiteStep::Kind::Between:
        own(getBetween(value, step.text, step.until));
        break;
      case SiteStep::Kind::First:
        // Counts bytes, not characters: 4 keeps two double-byte characters.
        value = value.substr(0, std::min(value.size(), static_cast<size_t>(step.times)));
        break;
      case SiteStep::Kind::Remove:
        own(replaceAll(value, step.text, ""));
        break;
      case SiteStep::Kind::Replace:
        own(replaceAll(value, step.text, step.with));
        break;
      case SiteStep::Kind::BlankAs:
        // The whole value must equal one of the texts; containing one is not enough.
        if (value.empty() || std::find(step.texts.begin(), step.texts.end(), value) != step.texts.end())
          own(step.with);
        break;
      case SiteStep::Kind::Constant:
        own(step.with);
        break;
      case SiteStep::Kind::If: {
        // The test works in a buffer of its own, so `value` and `owned` are still intact for the
        // branch. The probe may point into that buffer, which must therefore live until `has` is
        // known.
        std::string tested;
        const std::string_view probe = applySteps(step.test, value, tested, dates);
        const bool has = std::any_of(step.texts.begin(), step.texts.end(), [&](const std::string& text) {
          return probe.find(text) != std::string_view::npos;
        });
        // With no texts to look for, `has` is false and the else steps run. The branch shares
        // `owned`, so what it returns stays valid after the call.
        value = applySteps(has ? step.then : step.otherwise, value, owned, dates);
        break;
      }
      case SiteStep::Kind::Prefix:
        own(step.text + std::string(value));
        break;
      case SiteStep::Kind::Dates:
        // The one date step done here; the others go to the caller's function by name.
        if (step.text == "normalise")
          own(normalizeDateText(value));
        else if (dates)
          own(dates(step.text, value));
        break;
    }
  }
  return value;
}

std::string taken(std::string_view value, std::string& owned) {
  // Moving is right only when the view covers all of `owned`. If a later step cut "K12 fast" down
  // to "K12", the sizes 8 and 3 differ and the part is copied.
  return owned.data() == value.data() && owned.size() == value.size() ? std::move(owned) : std::string(value);
}

// The page's proof of being one of the site's, or {} when it has none. A
// site whose empty page says so in words shows that text whenever it has no
// rows: its frame alone, without rows or that text, is a changed layout.
struct Recognition {
  // Null means not recognised, and frameWithoutRows may then tell why.
  const char* by = nullptr;
  std::string_view marker;
  std::string_view frameWithoutRows;
};

bool holdsAny(std::string_view page, const std::vector<std::string>& markers) {
  return std::any_of(markers.begin(), markers.end(), [&](const std::string& marker) {
    // Empty markers are passed over because find would report them on every page.
    return !marker.empty() && page.find(marker) != std::string_view::npos;
  });
}

Recognition recognise(const SiteDescription& site, std::string_view page) {
  // A row marker settles it alone, so the frame and the empty-page texts matter only for a page
  // without rows.
  if (page.find(site.rowMarker) != std::string_view::npos) return {"row marker", site.rowMarker, {}};
  for (const std::string& marker : site.frame) {
    if (marker.empty() || page.find(marker) == std::string_view::npos) continue;
    // The first frame marker found decides. It is proof enough only if the site lists no
    // empty-page texts or the page holds one of them.
    if (!site.empty.empty() && !holdsAny(page, site.empty)) return {nullptr, {}, marker};
    return {"frame marker", marker, {}};
  }
  // Reached only when no frame marker is on the page.
  for (const std::string& marker : site.empty)
    if (!marker.empty() && page.find(marker) != std::string_view::npos) return {"empty marker", marker, {}};
  return {};
}

// The first key field: a row that leaves it empty is no row of the site.
const SiteField* firstKeyField(const SiteDescription& site) {
  for (const SiteField& field : site.fields)
    if (field.check.key) return &field;
  return nullptr;
}

}  // namespace

int SitePageReading::emptiedFields() const {
  int total = 0;
  // Counts fields, not rows: a row with two emptied fields adds 2.
  for (const auto& [name, count] : emptied) total += count;
  return total;
}

std::string readSiteField(const SiteField& field, std::string_view row, const SiteDateSteps& dates) {
  std::string owned;
  // `base` may point into `owned`, which must stay unchanged while the parts are read.
  const std::string_view base = applySteps(field.steps, row, owned, dates);
  if (field.parts.empty()) return taken(base, owned);
  std::string joined;
  for (size_t i = 0; i < field.parts.size(); ++i) {
    // The join goes in even beside an empty part: "08:00" and "" joined by "-" give "08:00-".
    if (i > 0) joined += field.join;
    std::string part;
    joined += applySteps(field.parts[i], base, part, dates);
  }
  return joined;
}

SitePageReading readSitePage(const SiteDescription& site, std::string_view page,
                             std::span<const std::string_view> hosts, const std::function<void(int)>& pageCount,
                             const SiteRowSink& keep, const SiteDateSteps& dates) {
  SitePageReading reading;
  readSitePageInto(reading, site, page, hosts, pageCount, keep, dates);
  return reading;
}

void readSitePageInto(SitePageReading& reading, const SiteDescription& site, std::string_view page,
                      std::span<const std::string_view> hosts, const std::function<void(int)>& pageCount,
                      const SiteRowSink& keep, const SiteDateSteps& dates) {
  const auto [by, marker, frameWithoutRows] = recognise(site, page);
  // Stored before the early return so that requireReadPage can name the marker.
  reading.frameWithoutRows = std::string(frameWithoutRows);
  if (!by) return;
  reading.recognisedBy = by;
  reading.marker = std::string(marker);
  RowWalk walk(page, site.rowMarker, site.rowSkip, site.rowCap);
  // One less than the marks counted: 4 marks give 3, and none gives -1, the same as having no
  // rule.
  if (site.hasPageCount)
    reading.pageCount = countMarks(getBetween(walk.rows(), site.pageCount.from, site.pageCount.until),
                                   site.pageCount.mark) - 1;
  if (pageCount) pageCount(reading.pageCount);
  const SiteField* key = firstKeyField(site);
  // firstKeyField returns a pointer into site.fields, so the difference is the field's index. The
  // 0 is not used when there is no key.
  const size_t keyIndex = key ? static_cast<size_t>(key - site.fields.data()) : 0;
  std::vector<std::string> values(site.fields.size());  // one row's, reused
  for (int i = 0; i < walk.count(); ++i) {
    ++reading.rows;
    const std::string_view row = walk.next();
    for (size_t f = 0; f < site.fields.size(); ++f) values[f] = readSiteField(site.fields[f], row, dates);
    // Tested before any check runs, so such a row is counted in withoutKey and not reported as
    // dropped. An empty second key field is left to its own check.
    if (key && values[keyIndex].empty()) {
      ++reading.withoutKey;
      continue;
    }
    const SiteField* failedKey = nullptr;
    std::vector<const SiteField*> failed;
    // Failures of other fields are only noted here, because a key field further on may still drop
    // the row, and then nothing must be added to `emptied`.
    for (size_t f = 0; f < site.fields.size() && !failedKey; ++f) {
      if (settleField(values[f], site.fields[f].check, hosts)) continue;
      if (site.fields[f].check.key)
        failedKey = &site.fields[f];
      else
        failed.push_back(&site.fields[f]);
    }
    if (failedKey) {
      // `i` also counts the rows passed over, so the number is the row's place on the page.
      reading.dropped.push_back({i + 1, failedKey->name, failedKey->checkName});
      continue;
    }
    for (const SiteField* field : failed) {
      values[static_cast<size_t>(field - site.fields.data())].clear();
      ++reading.emptied[field->name];
    }
    // Each row that gets through the loop is counted once: rows = kept + dropped + withoutKey.
    ++reading.kept;
    if (keep) keep(values);
  }
}

void requireReadPage(const SitePageReading& reading, std::string_view page) {
  // Must come before the test of recognised(), which is also false in this case and would give the
  // less exact message.
  if (!reading.frameWithoutRows.empty())
    throw PageNotRecognised("the frame marker \"" + gbkToUtf8(reading.frameWithoutRows) +
                            "\" but neither a result row nor an empty-page text in a page of " +
                            std::to_string(page.size()) + " bytes");
  if (!reading.recognised())
    throw PageNotRecognised("neither a result row, nor a frame marker, nor an empty-page marker in a page of " +
                            std::to_string(page.size()) + " bytes");
  // Rows without a key are in neither number.
  requireSomeRowKept(reading.kept, static_cast<int>(reading.dropped.size()));
}

}  // namespace corvaly
