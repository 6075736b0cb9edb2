// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/fuzz_checks.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "cli/output.h"
#include "core/clock.h"
#include "core/gbk.h"
#include "core/settings.h"
#include "fetch/row_walk.h"
#include "fetch/text_cut.h"
#include "fuzz/request_check.h"
#include "remaining/remaining_source.h"
#include "resale/resale_collection.h"
#include "resale/resale_dates.h"
#include "resale/resale_sources.h"
#include "sites/site_loader.h"
#include "sites/site_reader.h"
#include "stations/pinyin.h"
#include "stations/station_match.h"
#include "timetable/timetable_reading.h"
#include "update/update_check.h"

namespace corvaly::fuzz {

namespace {

// A false condition ends the running check at once with a BrokenPromise that carries the text, so
// the rules further down go untested for that input. The message is built before the call whether
// or not the condition holds.
void require(bool holds, const std::string& what) {
  if (!holds) throw BrokenPromise(what);
}

// Cuts a few leading bytes off the input as small parameters.
class InputReader {
 public:
  explicit InputReader(std::string_view input) : rest_(input) {}
  // Gives 0 once the input is used up, so an input of any length, even an empty one, still yields
  // a full set of parameters.
  unsigned byte() {
    if (rest_.empty()) return 0;
    const unsigned b = static_cast<unsigned char>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  // May return fewer than n bytes: substr stops at the end of the input. Removing the size of the
  // piece rather than n keeps remove_prefix within what is left.
  std::string_view take(size_t n) {
    const std::string_view piece = rest_.substr(0, n);
    rest_.remove_prefix(piece.size());
    return piece;
  }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// An empty view is the tail of anything.
bool isSuffixOf(std::string_view part, std::string_view whole) {
  if (part.empty()) return true;
  // Compares where the two views end in memory, not what they hold, so equal text copied to
  // another buffer does not pass. An empty view may point anywhere, hence the early return above.
  return part.size() <= whole.size() && part.data() + part.size() == whole.data() + whole.size();
}

bool isValidUtf8(std::string_view text) {
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  // Decoding puts U+FFFD in place of ill-formed bytes, so encoding again gives other bytes than
  // came in: a lone FF comes back as EF BF BD.
  return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// A field as a row shows it: every byte converts, no control character, no
// blank at either end.
void requireShowable(std::string_view field, const char* what) {
  // The field is GBK; characters are judged in its UTF-8 form, blanks on the GBK bytes themselves.
  // The second byte of a GBK pair is 0x40 or more, so a trailing 0x20 is a real blank and not half
  // a character.
  const std::string utf8 = gbkToUtf8(field);
  require(utf8.find("\xEF\xBF\xBD") == std::string::npos, std::string(what) + " holds U+FFFD");
  for (const unsigned char c : utf8)
    require(c >= 0x20 && c != 0x7F, std::string(what) + " holds a control character");
  require(field.empty() || (field.front() != ' ' && field.back() != ' '), std::string(what) + " not trimmed");
}

// Row i + 1 follows from row i by one more skip; the first and last rows are
// also taken from the start, so the walk and a fresh count agree.
void checkRowWalk(std::string_view page, std::string_view marker, int extra) {
  RowWalk walk(page, marker, extra);
  require(walk.count() >= 0 && walk.count() <= 100, "row count outside 0..100");
  // When the marker does not occur, cutToMark gives back the whole page, and the walk has to start
  // there too.
  require(walk.rows() == cutToMark(page, marker), "walk does not start at the first marker");
  std::string_view previous = walk.rows();
  for (int i = 0; i < walk.count(); ++i) {
    const std::string_view row = walk.next();
    require(isSuffixOf(row, page), "row is not a tail of the page");
    // The walk begins at the first marker itself, so row 0 is already one skip further on. Each
    // later row is compared with the row before it, which is why previous has to move along at the
    // end of the loop.
    require(row == skipMarks(previous, marker, 1, extra), "row differs from one skip of the previous one");
    // Counting from the start costs i + 1 skips. Doing that for all of 100 rows would take 5050
    // skips per page, while the first and the last row take at most 101.
    if (i == 0 || i + 1 == walk.count())
      require(row == skipMarks(walk.rows(), marker, i + 1, extra),
              "row differs from skipping from the start");
    previous = row;
  }
}

void checkText(std::string_view input) {
  InputReader in(input);
  // Four leading bytes choose the parameters, then come the two markers, then the text. Bytes 14,
  // 3, 9, 30 give a start marker of 2 bytes, an end marker of 3, 1 round and 6 extra. Changing the
  // order or a modulus changes what a stored input tests.
  const size_t startSize = in.byte() % 12;
  const size_t endSize = in.byte() % 12;
  const int rounds = static_cast<int>(in.byte() % 8);
  const int extra = static_cast<int>(in.byte() % 24);
  const std::string_view start = in.take(startSize);
  const std::string_view end = in.take(endSize);
  const std::string_view text = in.rest();

  const std::string between = getBetween(text, start, end);
  require(between.size() <= text.size(), "getBetween grew the text");
  // An empty result has no front or back to look at. Bytes up to 32 count as blanks here, and the
  // casts keep bytes from 0x80 up from comparing as negative numbers where char is signed.
  if (!between.empty()) {
    require(
        static_cast<unsigned char>(between.front()) > 32 && static_cast<unsigned char>(between.back()) > 32,
        "getBetween left blanks at an end");
  }

  const int marks = countMarks(text, start);
  require(marks >= 0 && marks <= 100, "countMarks outside 0..100");
  if (start.empty() || text.find(start) == std::string_view::npos)
    require(marks == 0, "count of an absent marker");

  const std::string_view cut = cutToMark(text, start);
  require(isSuffixOf(cut, text), "cutToMark is not a tail");
  // A plain find of an empty marker reports position 0. It is mapped to "not found" by hand,
  // because an empty marker has to leave the text uncut, as an absent one does.
  const size_t found = start.empty() ? std::string_view::npos : text.find(start);
  require(cut.size() == (found == std::string_view::npos ? text.size() : text.size() - found),
          "cutToMark disagrees with a plain search");
  require(isSuffixOf(skipMarks(text, start, rounds, extra), text), "skipMarks is not a tail");
  checkRowWalk(text, start, extra);

  // Left-to-right, non-overlapping replacement: the size follows from the count.
  const std::string replaced = replaceAll(text, start, end);
  // Counts matches as the replacement must take them, each search starting behind the previous
  // match. With text "aaaaa", start "aa" and end "b" there are 2 hits, so the result must have 5 -
  // 4 + 2 = 3 bytes. An empty marker would match everywhere without moving on, so it counts as no
  // hits and the size must stay the same.
  size_t hits = 0;
  if (!start.empty())
    for (size_t at = text.find(start); at != std::string_view::npos; at = text.find(start, at + start.size()))
      ++hits;
  require(replaced.size() == text.size() - hits * start.size() + hits * end.size(), "replaceAll size");
  // The result is not looked at; the call has only to return for any text without throwing.
  normalizeDateText(text);
}

void checkPinyin(std::string_view input) {
  InputReader in(input);
  const int flags = static_cast<int>(in.byte() % 8);
  // Ranges from -8 to 247, so zero and negative limits are tried as well. The comparison below
  // raises a negative limit to 0 first, since converting it to size_t directly would turn it into
  // a huge bound.
  const int maxLength = static_cast<int>(in.byte()) - 8;
  const std::string_view text = in.rest();

  const std::string pinyin = getPinyin(text, flags, maxLength);
  require(pinyin.size() <= static_cast<size_t>(std::max(maxLength, 0)), "pinyin longer than asked");
  if (!(flags & kPinyinKeepOthers)) {
    for (const char c : pinyin) {
      const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      require(letterOrDigit || (c == '?' && (flags & kPinyinMarkUnknown)), "pinyin holds a stray byte");
    }
  }
  const std::string station = stationPinyin(text);
  require(station.size() <= 255, "station pinyin too long");
  for (const char c : station)
    require((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'),
            "station pinyin not lower-case letters and digits");

  // No value and an empty list are different answers: no value means that no list is shown. A text
  // starting with a letter may get an empty list, one starting with a byte from 0x81 up may not,
  // and any other start must get no list at all.
  const std::optional<std::vector<std::string>> names = stationSuggestions(text);
  const unsigned char first = text.empty() ? 0 : static_cast<unsigned char>(text.front());
  const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  require(!names || letter || first >= 0x81, "suggestion list shown for a text without a leading letter");
  if (!names) return;
  // The set drops repeats, so a smaller size than the list's means that some name was suggested
  // twice.
  const std::set<std::string> distinct(names->begin(), names->end());
  require(distinct.size() == names->size(), "a suggestion twice");
  if (!letter) {
    require(!names->empty(), "an empty list shown for Chinese text");
    for (const std::string& name : *names)
      require(name.starts_with(text), "a suggestion not starting with the text");
    return;
  }
  // Clearing bit 0x20 turns a lower-case ASCII letter into its capital, 'b' (0x62) into 'B'
  // (0x42), so both cases look in the same slot. This holds for letters only, and other first
  // bytes have returned above.
  const std::vector<std::string_view> slot = slotNames(static_cast<char>(first & ~0x20));
  for (const std::string& name : *names)
    require(std::find(slot.begin(), slot.end(), name) != slot.end(), "a suggestion from another slot");
}

void checkGbk(std::string_view input) {
  const std::string utf8 = gbkToUtf8(input);
  require(isValidUtf8(utf8), "GBK to UTF-8 gives ill-formed UTF-8");
  require(toQString(input).toUtf8().toStdString() == utf8, "the two GBK readings differ");

  const std::string gbk = utf8ToGbk(utf8);
  require(isWholeGbk(gbk), "UTF-8 to GBK splits a character");
  // After one round trip a text is stable: what GBK cannot hold is "?" now.
  require(utf8ToGbk(gbkToUtf8(gbk)) == gbk, "GBK round trip is not stable");

  // Here the raw input is taken as UTF-8, well-formed or not. Ill-formed input must be refused as
  // a whole with an empty result, not converted in part, so an empty result for non-empty input is
  // the sign of refusal.
  const std::string direct = utf8ToGbk(input);
  require(isWholeGbk(direct), "UTF-8 to GBK splits a character");
  if (!isValidUtf8(input))
    require(direct.empty(), "ill-formed UTF-8 gave text");
  else
    require(direct.empty() == input.empty(), "well-formed UTF-8 gave nothing");
  // Unlike the direct conversion, this path goes through a QString, where ill-formed bytes have
  // already become U+FFFD. It may therefore give text for such input, but still no half character.
  require(isWholeGbk(fromQString(QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size())))),
          "fromQString splits a character");

  const std::string encoded = percentEncode(input);
  std::string decoded;
  for (size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    // These are the characters an address value may carry unescaped; everything else, a blank or a
    // slash included, has to arrive as a percent escape.
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      decoded += c;
      continue;
    }
    // Both digits must lie inside the text, so that the two reads of hex below are in range. "%E4"
    // becomes the single byte 0xE4, and the loop's own step then completes the move past its three
    // characters.
    require(c == '%' && i + 2 < encoded.size(), "stray byte in an address value");
    const std::string hex = encoded.substr(i + 1, 2);
    const auto upperHex = [](char h) { return (h >= '0' && h <= '9') || (h >= 'A' && h <= 'F'); };
    require(upperHex(hex[0]) && upperHex(hex[1]), "percent escape without two upper-case hex digits");
    decoded += static_cast<char>(std::stoi(hex, nullptr, 16));
    i += 2;
  }
  require(decoded == input, "percent encoding does not decode back");
}

void checkRemaining(std::string_view page) {
  const int pages = readPageCount(page);
  require(pages >= -1 && pages <= 99, "page count outside -1..99");
  checkRowWalk(page, kRemainingRowMarker, kRemainingRowSkip);
  // checkRowWalk used up a walk of its own, so the rows are read from a fresh one.
  RemainingRowWalk walk(page);
  for (int i = 0; i < walk.count(); ++i) {
    RemainingTicketRow record = readRemainingRow(walk.next());
    // Checked before the filter below, so the seat counts must be filled in even for rows that are
    // not plausible or have no train number.
    for (const std::string* seats :
         {&record.hardSeat, &record.softSeat, &record.hardSleeper, &record.softSleeper, &record.standing})
      require(!seats->empty(), "a seat count came back empty");
    // Rows without a train number and implausible rows are not shown, so their fields may hold
    // anything.
    if (record.trainNo.empty() || !isPlausibleRemainingRow(record)) continue;
    for (const RemainingFieldInfo& f : kRemainingFields) requireShowable(record.*f.member, f.name);
  }
}

// Both kinds read every page: the reader keeps at most one record per row,
// each with its train number, every field and grid cell in place.
template <typename Record>
void checkTimetable(const TimetablePageKind<Record>& kind, std::string_view page) {
  checkRowWalk(page, kind.rowMarker, static_cast<int>(kind.rowMarker.size()));
  const int rows = RowWalk(page, kind.rowMarker, static_cast<int>(kind.rowMarker.size())).count();
  int dropped = 0;
  const std::vector<Record> records = readTimetablePage(kind, page, "127.0.0.1:17812", dropped);
  // An upper bound and not an equality: a row may be neither kept nor counted as dropped, but no
  // row may give two records.
  require(records.size() + static_cast<size_t>(dropped) <= static_cast<size_t>(rows),
          "more records than rows");
  // Grid columns and record fields are counted apart, since a grid row need not have as many cells
  // as the record has fields.
  const size_t columns = columnNames(kind).size();
  for (const Record& r : records) {
    require(!r.trainNo.empty(), "a record without a train number kept");
    for (const TimetableField<Record>& f : kind.fields) requireShowable(r.*f.field, f.name);
    require(fieldsOf(kind, r).size() == kind.fields.size(), "field count");
    require(gridRow(kind, r).size() == columns, "grid column count");
  }
}

// The lists persist from one page to the next, as in a running collection,
// and are emptied now and then as the start button does.
class ResaleCheck {
 public:
  // The fixed clock makes the rule on past days give the same answer whenever the check runs. The
  // result for a page still depends on the pages read before it, because the lists are kept
  // between calls.
  explicit ResaleCheck(ResaleBoard source)
      : source_(resaleSource(source)),
        collection_(std::make_shared<QMutex>()),
        clock_(QDateTime(QDate(2011, 1, 6), QTime(15, 55))) {
    // The hosts the seed pages link to.
    settings_.resaleHost58 = settings_.resaleLinkHost58 = "127.0.0.1:47913";
    settings_.resaleHostHuoche = "127.0.0.1:47914";
    settings_.resaleHostHuochepiao = "127.0.0.1:17815";
  }

  void operator()(std::string_view body) {
    const std::string page = decodeResalePage(source_, std::string(body));
    if (source_.decoding == ResaleDecoding::Utf8ToGbk) {
      require(isWholeGbk(page), "decoded page splits a character");
      // A page comes out empty for two reasons only: the body was empty, or it was not valid UTF-8
      // and was refused whole.
      require(page.empty() == (body.empty() || !isValidUtf8(body)), "decoding of a page");
    }
    // Keeps a long run from growing without end. The address set must be emptied together with the
    // lists; otherwise a post that is rightly admitted again would be reported as a repeat.
    if (collection_.size() > 2000) {
      collection_.clearLists();
      admittedAddresses_.clear();
    }
    // Taken after the possible emptying, so it marks where the posts of this page begin.
    const size_t before = collection_.size();
    ResalePageTally tally;
    try {
      readResalePage(collection_, source_, page, ResaleFieldContext{clock_, settings_}, tally);
    } catch (const ResaleDateError&) {
      // ends the page; what was admitted before stays
    }
    // Holds for a page cut short by a date error as well: the tally is filled in while reading, so
    // it has counted the posts admitted up to then.
    require(collection_.size() == before + static_cast<size_t>(tally.admitted),
            "admitted count differs from the list");
    require(collection_.knownAddresses().size() == collection_.size(),
            "known addresses differ from the list");
    // Only the posts of this page are new; the earlier ones were checked before.
    for (size_t i = before; i < collection_.size(); ++i) {
      const ResalePost& post = collection_.posts()[i].info;
      // The set outlives the page, so repeats are found across pages too. Addresses are compared
      // folded: two spellings that fold to the same text count as one.
      require(admittedAddresses_.insert(foldPostAddress(post.postURL)).second, "one address admitted twice");
      require(!post.trainNo.empty(), "a post without a train number admitted");
      require(readResaleDate(post.departDate) >= clock_.today(), "a past day admitted");
      for (const ResaleFieldInfo& f : kResalePostFields) requireShowable(post.*f.member, f.name);
      require(isOnBoardHost(foldPostAddress(post.postURL)), "a post address off the board's hosts");
    }
  }

 private:
  const ResaleSource& source_;
  ResaleCollection collection_;
  // Accepts the host of any of the three boards, not just the one being read. The link host is not
  // listed because the constructor gives it the same value as resaleHost58.
  bool isOnBoardHost(std::string_view address) const {
    for (const char* scheme : {"http://", "https://"})
      for (const std::string* host :
           {&settings_.resaleHost58, &settings_.resaleHostHuoche, &settings_.resaleHostHuochepiao}) {
        const std::string start = scheme + *host;
        if (address.starts_with(start) &&
            (address.size() == start.size() ||
             std::string_view("/?#").find(address[start.size()]) != std::string_view::npos))
          return true;
      }
    return false;
  }

  Clock clock_;
  Settings settings_;
  std::set<std::string> admittedAddresses_;  // folded, since the lists were last emptied
};

void checkUpdate(std::string_view description) {
  constexpr std::int64_t kBuiltIn = 201101061555;
  constexpr std::int64_t kNewest = std::numeric_limits<std::int64_t>::max();
  // No version can be greater than the largest 64-bit value, so nothing may be offered here,
  // whatever the description says.
  require(!newerRelease(description, kNewest), "newer than the newest");
  const std::optional<ReleaseDescription> release = newerRelease(description, kBuiltIn);
  if (release) {
    require(release->sha256.empty() || release->sha256.size() == 64, "a checksum of another length");
    require(!newerRelease(description, kBuiltIn, release->versionDate), "the fetched release offered again");
    // If a release is newer than kBuiltIn, it is newer than any smaller version too, and must be
    // reported with the same address and checksum. The smallest 64-bit value would also show up a
    // comparison done by subtraction, which can overflow there.
    for (const std::int64_t older : {kBuiltIn - 1, std::numeric_limits<std::int64_t>::min()}) {
      const std::optional<ReleaseDescription> seen = newerRelease(description, older);
      require(seen && seen->url == release->url && seen->sha256 == release->sha256,
              "an older release sees another release");
    }
  }
}

class SettingsCheck {
 public:
  // path_ is built from dir_, so dir_ has to stay declared before it. The directory lasts as long
  // as the object, and each call overwrites the same file in it.
  SettingsCheck() : path_(dir_.filePath(QStringLiteral("corvaly.ini"))) {}

  void operator()(std::string_view text) {
    {
      // The inner block closes the file, and so writes out its buffer, before readSettingsFile
      // opens it by its path.
      QFile file(path_);
      require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the settings file");
      file.write(text.data(), static_cast<qint64>(text.size()));
    }
    Settings s;
    try {
      s = readSettingsFile(path_);
    } catch (const SettingsError&) {
      return;  // a refused file is the reader's answer, not a fault
    }
    for (const std::string* host :
         {&s.remainingTicketHost, &s.timetableHost, &s.resaleHost58, &s.resaleLinkHost58, &s.resaleHostHuoche,
          &s.resaleHostHuochepiao, &s.fallbackAddress, &s.updateHost, &s.homePage}) {
      require(!host->empty(), "an empty address accepted");
      require(host->find_first_of(" \t") == std::string::npos, "an address with blanks accepted");
    }
    const FetchLimits& l = s.fetchLimits;
    require(l.connectTimeoutSeconds >= 1 && l.lowSpeedBytesPerSecond >= 1 && l.lowSpeedSeconds >= 1 &&
                l.pageTimeoutSeconds >= 1,
            "a limit below 1 accepted");
  }

 private:
  QTemporaryDir dir_;
  QString path_;
};

// Captures what a RecordPrinter writes.
std::string printRecord(bool json, const std::vector<std::string>& names,
                        const std::vector<std::string>& fields) {
  std::ostringstream out;
  // std::cout is redirected for the whole process, so nothing else may print meanwhile. The old
  // buffer must be put back on both ways out, or std::cout would be left pointing into a stream
  // that no longer exists.
  std::streambuf* const saved = std::cout.rdbuf(out.rdbuf());
  try {
    cli::Context ctx;
    ctx.json = json;
    // The printer ends with the try block, before the buffer is put back, so whatever its
    // destructor writes is captured as well.
    cli::RecordPrinter printer(ctx, names);
    printer.print(fields);
  } catch (...) {
    std::cout.rdbuf(saved);
    throw;
  }
  std::cout.rdbuf(saved);
  return out.str();
}

// A description either loads into one the reader can use, or is refused
// with where it went wrong; nothing else ever comes out of the loader. What
// loads reads its own markers without fault.
void checkSite(std::string_view text) {
  SiteDescription site;
  try {
    // Only SiteLoadError counts as a refusal; any other exception leaves the check as a fault.
    site = loadSiteDescription(text, "fuzz.yaml");
  } catch (const SiteLoadError& e) {
    const std::string what = e.what();
    require(what.starts_with("fuzz.yaml:"), "a refusal without its place: " + what);
    // The length of "fuzz.yaml:", which was just checked.
    size_t at = 10;
    // Reads one number and the colon behind it, and leaves at on the character after. For
    // "fuzz.yaml:3:14: ..." the first call moves at from 10 to 12 and the second to 15. A missing
    // digit or colon makes it false.
    const auto digits = [&] {
      const size_t from = at;
      while (at < what.size() && what[at] >= '0' && what[at] <= '9') ++at;
      return at > from && at < what.size() && what[at++] == ':';
    };
    require(digits() && digits(), "a refusal without line and column: " + what);
    return;
  }
  require(site.format >= 1 && site.format <= kSiteFormat, "a format the program does not read loaded");
  require(!site.rowMarker.empty() && !site.fields.empty(), "a description without rows loaded");
  require(site.maxPageBytes >= 1024, "a page limit under 1 KiB loaded");
  for (const SiteField& field : site.fields) {
    for (const SiteStep& step : field.steps)
      require(step.kind != SiteStep::Kind::Skip || !step.text.empty(), "a skip without its mark loaded");
  }
  // Builds a page the description should recognise: all its frame markers in order, then three
  // rows, each the row marker and up to 200 bytes of the description itself as content.
  std::string page;
  for (const std::string& marker : site.frame) page += marker;
  for (int i = 0; i < 3; ++i) page += site.rowMarker + "\n" + std::string(text.substr(0, 200));
  const SitePageReading reading = readSitePage(site, page, {}, {}, [&](std::vector<std::string>& fields) {
    require(fields.size() == site.fields.size(), "a row without every field");
  });
  require(reading.recognised(), "a page of its own markers not recognised");
  // The three outcomes exclude each other and together cover all rows, so a row that is lost or
  // counted twice shows up here.
  require(reading.kept + static_cast<int>(reading.dropped.size()) + reading.withoutKey == reading.rows,
          "rows neither kept, dropped nor without a key");
}

void checkOutput(std::string_view input) {
  std::vector<std::string> fields;
  std::vector<std::string> names;
  size_t from = 0;
  for (;;) {
    // The byte 0x1E separates the fields. "a", 0x1E, "b" gives f0 = "a" and f1 = "b"; an empty
    // input gives one empty field, so there is at least one column.
    const size_t at = input.find('\x1e', from);
    fields.emplace_back(
        input.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    names.push_back("f" + std::to_string(names.size()));
    if (at == std::string_view::npos) break;
    from = at + 1;
  }

  const std::string line = printRecord(false, names, fields);
  require(!line.empty() && line.back() == '\n' && line.find('\n') == line.size() - 1,
          "a record is not one line");
  std::vector<std::string> cells;
  // Leaves out the closing newline, which belongs to the record and not to its last cell.
  std::string_view rest(line.data(), line.size() - 1);
  for (;;) {
    const size_t tab = rest.find('\t');
    cells.emplace_back(rest.substr(0, tab));
    // The last cell has no tab behind it. It is stored before the loop ends, so a line with n tabs
    // gives n + 1 cells, empty ones included.
    if (tab == std::string_view::npos) break;
    rest.remove_prefix(tab + 1);
  }
  require(cells.size() == fields.size(), "TSV field count");
  for (size_t i = 0; i < cells.size(); ++i) {
    std::string back;
    require(unescapeTsvField(cells[i], back), "TSV cell does not unescape");
    require(back == gbkToUtf8(fields[i]), "TSV cell does not read back");
  }

  const std::string json = printRecord(true, names, fields);
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
  require(error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1,
          "JSON output does not parse");
  const QJsonObject object = doc.array().at(0).toObject();
  // Two fields under one name would collapse into one member, so the size also shows that the
  // names stayed distinct.
  require(object.size() == static_cast<qsizetype>(fields.size()), "JSON field count");
  for (size_t i = 0; i < fields.size(); ++i)
    require(object.value(QString::fromStdString(names[i])).toString() == toQString(fields[i]),
            "JSON field does not read back");
}

}  // namespace

// Looks at the byte pattern only, not at whether a pair stands for a character. B1 B1 BE A9 passes
// as two pairs; cut to B1 B1 BE it fails, because BE has no second byte.
bool isWholeGbk(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead <= 0x80) continue;  // 0x80: the euro sign, one byte as in code page 936
    if (lead == 0xFF || i + 1 == text.size()) return false;
    const unsigned char trail = static_cast<unsigned char>(text[++i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
  }
  return true;
}

// Strict on purpose of the round trip: a raw tab, line end or NUL, an unknown escape or a cut-off
// one gives false. out then holds whatever was read up to that point, so it is of use only after
// true.
bool unescapeTsvField(std::string_view cell, std::string& out) {
  out.clear();
  for (size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\t' || cell[i] == '\n' || cell[i] == '\r' || cell[i] == '\0') return false;
    if (cell[i] != '\\') {
      out += cell[i];
      continue;
    }
    if (++i == cell.size()) return false;
    switch (cell[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case '0':
        out += '\0';
        break;
      case 'x':
      case 'u': {
        // \xNN: a control or DEL; \u00NN: a C1 control, two bytes in UTF-8.
        const size_t digits = cell[i] == 'x' ? 2 : 4;
        // i stands on the 'x' or 'u', so the last digit is at i + digits and must lie inside the
        // cell. For a cell of the four characters \x1b, i is 1 and 1 + 2 = 3 is just in range.
        if (i + digits >= cell.size()) return false;
        unsigned value = 0;
        for (size_t d = 1; d <= digits; ++d) {
          const char h = cell[i + d];
          // Upper-case digits are refused, so an escape has one accepted spelling of its hex
          // digits.
          const int v = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
          if (v < 0) return false;
          value = value * 16 + static_cast<unsigned>(v);
        }
        if (digits == 2) {
          // A printable character written as an escape is an error: \x41 is refused, \x1b and \x7f
          // are accepted.
          if (value >= 0x20 && value != 0x7F) return false;
          out += static_cast<char>(value);
        } else {
          if (value < 0x80 || value >= 0xA0) return false;
          out += static_cast<char>(0xC2);
          out += static_cast<char>(value);
        }
        // Moves to the last digit; the loop's own step then goes on to the next character.
        i += digits;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// Each name here needs its branch in makeCheck, which throws for a name it does not know. A check
// added to one has to be added to the other.
const std::vector<std::string>& checkNames() {
  static const std::vector<std::string> names = {"text",      "pinyin",        "gbk",
                                                 "remaining", "timetable_zz",  "timetable_cc",
                                                 "resale_58", "resale_huoche", "resale_huochepiao",
                                                 "update",    "settings",      "output",
                                                 "request",   "site"};
  return names;
}

// The plain functions keep nothing between inputs. The resale and settings checks do: each call
// here makes a new object for them, and copies of the returned check share that object through the
// pointer, so they also share its lists or its file.
Check makeCheck(std::string_view name) {
  if (name == "text") return checkText;
  if (name == "pinyin") return checkPinyin;
  if (name == "gbk") return checkGbk;
  if (name == "remaining") return checkRemaining;
  if (name == "timetable_zz")
    return [](std::string_view page) { checkTimetable(stationToStationPage(), page); };
  if (name == "timetable_cc") return [](std::string_view page) { checkTimetable(trainStopsPage(), page); };
  if (name == "resale_58")
    return [c = std::make_shared<ResaleCheck>(ResaleBoard::S58)](std::string_view p) { (*c)(p); };
  if (name == "resale_huoche")
    return [c = std::make_shared<ResaleCheck>(ResaleBoard::Huoche)](std::string_view p) { (*c)(p); };
  if (name == "resale_huochepiao")
    return [c = std::make_shared<ResaleCheck>(ResaleBoard::Huochepiao)](std::string_view p) { (*c)(p); };
  if (name == "update") return checkUpdate;
  if (name == "settings") return [c = std::make_shared<SettingsCheck>()](std::string_view t) { (*c)(t); };
  if (name == "output") return checkOutput;
  if (name == "request") return checkRequest;
  if (name == "site") return checkSite;
  throw std::invalid_argument("no fuzz check named " + std::string(name));
}

}  // namespace corvaly::fuzz
