// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/site_loader.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <initializer_list>

#include "core/gbk.h"

namespace corvaly {

namespace {

// Turns the parsed YAML tree of a site description into a SiteDescription and stops at the first
// value it cannot take, throwing SiteLoadError with a position. loadSiteDescription at the bottom
// parses the text, then description() walks the root and hands each entry of fields to field().
// That reads its steps through steps() and step(), which call each other again for the lists
// inside an if step. Texts to be compared with page bytes go through pageText() and become GBK,
// while names, settings and hosts stay as the file writes them.
class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}

  // Being [[noreturn]], it lets a helper test a node and then go on as if it were good, and lets
  // the catch blocks in loadSiteDescription end without a return.
  [[noreturn]] void fail(const YAML::Mark& mark, const std::string& what) const {
    throw SiteLoadError(file_ + ":" + std::to_string(mark.line + 1) + ":" + std::to_string(mark.column + 1) +
                        ": " + what);
  }

  // A mapping whose keys are all among `known`.
  void requireMembers(const YAML::Node& node, std::string_view what, std::initializer_list<std::string_view> known) const {
    // Once this has passed, callers can look members up by name; yaml-cpp throws when a scalar is
    // indexed by a key.
    if (!node.IsMap()) fail(node.Mark(), std::string(what) + " must be a mapping of members");
    for (const auto& member : node) {
      const std::string key = member.first.Scalar();
      if (std::find(known.begin(), known.end(), key) == known.end())
        fail(member.first.Mark(), "unknown member \"" + key + "\" in " + std::string(what));
    }
  }

  YAML::Node required(const YAML::Node& node, const char* key, std::string_view what) const {
    // On a const node a lookup adds nothing: an absent key gives a node that tests false. A key
    // written without a value is present, so it passes here and is left to the caller's type
    // check.
    const YAML::Node value = node[key];
    if (!value) fail(node.Mark(), "missing member \"" + std::string(key) + "\" in " + std::string(what));
    return value;
  }

  std::string text(const YAML::Node& node) const {
    if (!node.IsScalar()) fail(node.Mark(), "a text is wanted here");
    return node.Scalar();
  }

  // A text the reader searches pages for, in the GBK of the pages as read.
  std::string pageText(const YAML::Node& node) const { return utf8ToGbk(text(node)); }

  // Both bounds are allowed. The limits callers pass fit the int or size_t they cast the result
  // to, so keep that true when raising one.
  long long number(const YAML::Node& node, long long least, long long most) const {
    long long value = 0;
    if (!node.IsScalar() || !YAML::convert<long long>::decode(node, value) || value < least || value > most)
      fail(node.Mark(), "a whole number from " + std::to_string(least) + " to " + std::to_string(most) +
                            " is wanted here");
    return value;
  }

  bool flag(const YAML::Node& node) const {
    bool value = false;
    // yaml-cpp's conversion also takes words such as yes, no, on and off.
    if (!node.IsScalar() || !YAML::convert<bool>::decode(node, value)) fail(node.Mark(), "true or false is wanted here");
    return value;
  }

  std::vector<std::string> pageTexts(const YAML::Node& node) const {
    if (!node.IsSequence()) fail(node.Mark(), "a list of texts is wanted here");
    std::vector<std::string> texts;
    for (const auto& item : node) texts.push_back(pageText(item));
    return texts;
  }

  // Like pageTexts but without the GBK conversion; description() uses it for post_hosts.
  std::vector<std::string> plainTexts(const YAML::Node& node) const {
    if (!node.IsSequence()) fail(node.Mark(), "a list of texts is wanted here");
    std::vector<std::string> texts;
    for (const auto& item : node) texts.push_back(text(item));
    return texts;
  }

  // [FIRST, SECOND]
  std::pair<std::string, std::string> pair(const YAML::Node& node) const {
    // The order counts: the first text is the start or the text to replace, the second the end or
    // the replacement.
    if (!node.IsSequence() || node.size() != 2) fail(node.Mark(), "a list of two texts is wanted here");
    return {pageText(node[0]), pageText(node[1])};
  }

  SiteStep step(const YAML::Node& node) const {
    // Two names in one list item are refused, so a forgotten dash between two steps is an error
    // and not a guess at their order.
    if (!node.IsMap() || node.size() != 1) fail(node.Mark(), "a step is one name with its value, e.g. cut: TEXT");
    const auto entry = *node.begin();
    const std::string name = entry.first.Scalar();
    const YAML::Node value = entry.second;
    SiteStep s;
    // The steps whose value is one text of the page.
    constexpr std::pair<std::string_view, SiteStep::Kind> kTextSteps[] = {
        {"cut", SiteStep::Kind::Cut},       {"from", SiteStep::Kind::From},     {"until", SiteStep::Kind::Until},
        {"remove", SiteStep::Kind::Remove}, {"prefix", SiteStep::Kind::Prefix},
    };
    for (const auto& [stepName, kind] : kTextSteps)
      if (name == stepName) {
        s.kind = kind;
        s.text = pageText(value);
        return s;
      }
    if (name == "dates") {
      s.kind = SiteStep::Kind::Dates;
      // Read with text(), not pageText(), because this is the name of a date step and not
      // something looked for in the page.
      s.text = text(value);
      if (std::find(std::begin(kSiteDateSteps), std::end(kSiteDateSteps), s.text) == std::end(kSiteDateSteps))
        fail(value.Mark(), "unknown date step \"" + s.text +
                               "\" (known: normalise, complete_year, day, day_time, post_age)");
    } else if (name == "if") {
      s.kind = SiteStep::Kind::If;
      requireMembers(value, "if", {"test", "has", "then", "else"});
      // The test is a step list of its own, so an if may hold further ifs at any depth.
      s.test = steps(required(value, "test", "if"));
      s.texts = pageTexts(required(value, "has", "if"));
      // A branch left out stays an empty list, and applySteps returns the value unchanged for an
      // empty list.
      if (value["then"]) s.then = steps(value["then"]);
      if (value["else"]) s.otherwise = steps(value["else"]);
    } else if (name == "skip") {
      s.kind = SiteStep::Kind::Skip;
      // The short form is skip: TEXT; the mapping form is needed to set times or extra.
      if (value.IsScalar()) {
        s.text = pageText(value);
      } else {
        requireMembers(value, "skip", {"mark", "times", "extra"});
        s.text = pageText(required(value, "mark", "skip"));
        if (value["times"]) s.times = static_cast<int>(number(value["times"], 1, 1000));
      }
      // Without an extra, the mark's length in GBK bytes is used: 4 for "<td>", and also 4 for two
      // Chinese characters, which would be 6 in UTF-8. IsMap is tested first because value may be
      // a scalar here.
      s.extra = value.IsMap() && value["extra"] ? static_cast<int>(number(value["extra"], 0, 1000))
                                                : static_cast<int>(s.text.size());
      // Tested after both forms have set the text, so an empty mark is refused in either.
      if (s.text.empty()) fail(value.Mark(), "skip needs a mark that is not empty");
    } else if (name == "between") {
      s.kind = SiteStep::Kind::Between;
      std::tie(s.text, s.until) = pair(value);
    } else if (name == "first") {
      s.kind = SiteStep::Kind::First;
      s.times = static_cast<int>(number(value, 0, 1000));
    } else if (name == "replace") {
      s.kind = SiteStep::Kind::Replace;
      std::tie(s.text, s.with) = pair(value);
    } else if (name == "blank_as") {
      s.kind = SiteStep::Kind::BlankAs;
      requireMembers(value, "blank_as", {"texts", "value"});
      // Without texts, only an empty value is replaced when the page is read.
      if (value["texts"]) s.texts = pageTexts(value["texts"]);
      s.with = pageText(required(value, "value", "blank_as"));
    } else if (name == "constant") {
      s.kind = SiteStep::Kind::Constant;
      s.with = pageText(value);
    } else {
      fail(entry.first.Mark(), "unknown step \"" + name +
                                   "\" (known: cut, from, until, skip, between, first, remove, replace, blank_as, constant, if, prefix, dates)");
    }
    return s;
  }

  std::vector<SiteStep> steps(const YAML::Node& node) const {
    if (!node.IsSequence()) fail(node.Mark(), "a list of steps is wanted here");
    std::vector<SiteStep> list;
    // The file's order is kept, since each step works on what the one before it left.
    for (const auto& item : node) list.push_back(step(item));
    return list;
  }

  void check(const YAML::Node& node, SiteField& field) const {
    requireMembers(node, "check", {"shape", "max"});
    const YAML::Node shape = node["shape"];
    // An absent shape means text, so the failing branch below is reached only when shape exists
    // and has a mark to report.
    const std::string name = shape ? text(shape) : "text";
    if (name == "text") {
      field.check.shape = FieldShape::Text;
      field.checkName = "text";
    } else if (name == "train-number") {
      field.check.shape = FieldShape::TrainNumber;
      field.checkName = "train-number";
    } else if (name == "date") {
      field.check.shape = FieldShape::Date;
      field.checkName = "date";
    } else if (name == "address") {
      field.check.shape = FieldShape::Address;
      field.checkName = "address";
    } else {
      fail(shape.Mark(), "unknown shape \"" + name + "\" (known: text, train-number, date, address)");
    }
    // Once a check is written its max is required, even when the shape is left to its default.
    field.check.maxChars = static_cast<int>(number(required(node, "max", "check"), 1, 10000));
  }

  SiteField field(const YAML::Node& node) const {
    requireMembers(node, "a field", {"name", "steps", "parts", "join", "check", "key"});
    SiteField f;
    // The name is read first so that the errors below can say which field they mean.
    f.name = text(required(node, "name", "a field"));
    f.steps = steps(required(node, "steps", "field \"" + f.name + "\""));
    if (const YAML::Node parts = node["parts"]) {
      if (!parts.IsSequence()) fail(parts.Mark(), "a list of step lists is wanted here");
      // Each part is a step list that starts from the result of the field's own steps;
      // readSiteField puts the parts together with join between them.
      for (const auto& part : parts) f.parts.push_back(steps(part));
      f.join = node["join"] ? pageText(node["join"]) : std::string();
    }
    // This replaces the whole check, so it must come before key is set. check() later changes only
    // shape, maxChars and checkName, and so leaves key as it is.
    f.check = {FieldShape::Text, kTextFieldChars};
    if (node["key"]) f.check.key = flag(node["key"]);
    // A field that is no key may go without a check and keeps the text shape and length limit set
    // above.
    if (const YAML::Node c = node["check"])
      check(c, f);
    else if (f.check.key)
      fail(node.Mark(), "key field \"" + f.name + "\" has no check");
    return f;
  }

  SiteDescription description(const YAML::Node& root) const {
    constexpr std::string_view kWhat = "the description";
    requireMembers(root, kWhat,
                   {"id", "label", "format", "kind", "encoding", "fetch", "host", "frame", "empty",
                    "pages", "rows", "fields", "post_hosts", "max_page_bytes"});
    SiteDescription d;
    // The format is compared before any other member's value is read, so a newer file is refused
    // for its format and not for some value in it. Formats from 1 up to kSiteFormat all pass.
    const YAML::Node format = required(root, "format", kWhat);
    d.format = static_cast<int>(number(format, 1, 1000000));
    if (d.format > kSiteFormat)
      fail(format.Mark(), "format " + std::to_string(d.format) + " is newer than this program reads (" +
                              std::to_string(kSiteFormat) + ")");
    d.id = text(required(root, "id", kWhat));
    d.label = text(required(root, "label", kWhat));
    d.kind = text(required(root, "kind", kWhat));
    if (const YAML::Node e = root["encoding"]) {
      d.encoding = text(e);
      // The comparison is exact, so "GBK" in capitals is refused. An absent encoding keeps the
      // default of SiteDescription.
      if (d.encoding != "gbk" && d.encoding != "utf-8") fail(e.Mark(), "encoding must be gbk or utf-8");
    }
    if (const YAML::Node f = root["fetch"]) {
      d.fetch = text(f);
      if (d.fetch != "get" && d.fetch != "download") fail(f.Mark(), "fetch must be get or download");
    }
    if (const YAML::Node h = root["host"]) d.hostSetting = text(h);
    d.frame = pageTexts(required(root, "frame", kWhat));
    if (const YAML::Node e = root["empty"]) d.empty = pageTexts(e);
    if (const YAML::Node p = root["pages"]) {
      requireMembers(p, "pages", {"between", "count"});
      std::tie(d.pageCount.from, d.pageCount.until) = pair(required(p, "between", "pages"));
      d.pageCount.mark = pageText(required(p, "count", "pages"));
      // Set only when both texts of the rule have been read; readSitePageInto counts pages only if
      // it is true.
      d.hasPageCount = true;
    }
    const YAML::Node rows = required(root, "rows", kWhat);
    requireMembers(rows, "rows", {"marker", "skip", "cap"});
    d.rowMarker = pageText(required(rows, "marker", "rows"));
    // An empty marker would be found at the start of any page, and recognise() would then take
    // every page for one of the site's.
    if (d.rowMarker.empty()) fail(rows.Mark(), "the row marker must not be empty");
    // Only an absent skip falls back to the marker's length in GBK bytes, 4 for "<tr>"; a written
    // 0 stays 0.
    d.rowSkip = rows["skip"] ? static_cast<int>(number(rows["skip"], 0, 1000)) : static_cast<int>(d.rowMarker.size());
    if (rows["cap"]) d.rowCap = static_cast<int>(number(rows["cap"], 1, 1000));
    const YAML::Node fields = required(root, "fields", kWhat);
    if (!fields.IsSequence() || fields.size() == 0) fail(fields.Mark(), "fields must be a list of fields");
    // The order here is the order in which a row's values reach the caller's sink.
    for (const auto& item : fields) d.fields.push_back(field(item));
    if (const YAML::Node h = root["post_hosts"]) d.postHosts = plainTexts(h);
    if (const YAML::Node m = root["max_page_bytes"])
      d.maxPageBytes = static_cast<std::size_t>(number(m, 1024, 1LL << 30));
    return d;
  }

 private:
  // A reference, not a copy: the string given to the constructor must outlive the reader, as the
  // `file` argument below does.
  const std::string& file_;
};

}  // namespace

SiteDescription loadSiteDescription(std::string_view yamlText, const std::string& file) {
  const Reader reader(file);
  YAML::Node root;
  try {
    root = YAML::Load(std::string(yamlText));
  } catch (const YAML::Exception& e) {
    reader.fail(e.mark, e.msg);
  }
  // yaml-cpp can still throw while nodes are looked up, and this gives such errors the same form
  // as the rest. A SiteLoadError is no YAML::Exception and passes through untouched.
  try {
    SiteDescription d = reader.description(root);
    d.source = file;
    // The text is kept as it was given, in its own encoding, not in GBK.
    d.text = std::string(yamlText);
    return d;
  } catch (const YAML::Exception& e) {
    reader.fail(e.mark, e.msg);
  }
}

}  // namespace corvaly
