// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <iostream>
#include <variant>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/remaining_query_refusal.h"
#include "core/gbk.h"
#include "core/settings_key.h"
#include "fetch/http_fetch.h"
#include "remaining/remaining_query_check.h"
#include "resale/resale_dates.h"
#include "resale/resale_sources.h"
#include "sites/site_catalog.h"
#include "sites/site_host.h"
#include "sites/site_loader.h"
#include "sites/site_reader.h"
#include "timetable/timetable_address.h"

namespace corvaly::cli {

namespace {

constexpr const char* kWhat = "one of list, show, check, save";

CommandSyntax listSyntax() {
  return {"site list",
          {},
          {},
          "id, label, format and where each comes from\n"
          "(built in, or the user's file in\n"
          "~/.config/corvaly/sites, which wins)"};
}

CommandSyntax showSyntax() { return {"site show", {}, {{.name = "ID"}}, "the description in effect, ready to edit"}; }

CommandSyntax checkSyntax() {
  return {"site check",
          {},
          {{.name = "FILE|ID"}, {.name = "PAGE", .count = WordCount::OneOrMore}},
          "reads saved pages by a description: recognised\n"
          "or not and by which marker, rows read, rows\n"
          "dropped with their key field, fields emptied;\n"
          "1 unless every page is recognised and no row\n"
          "is dropped"};
}

// One form of site save for each site whose query it can make: the site's
// id, the query's words, the file.
CommandSyntax saveSyntax(const char* id, std::vector<WordSyntax> query, const char* about) {
  std::vector<WordSyntax> words{{.name = "ID", .choices = id}};
  words.insert(words.end(), query.begin(), query.end());
  words.push_back({.name = "FILE"});
  return {"site save", {}, std::move(words), about};
}

std::vector<CommandSyntax> saveSyntaxes() {
  return {saveSyntax("remaining", {{.name = "FROM"}, {.name = "TO"}, {.name = "DATE", .kind = ValueKind::Date}},
                     "the first page that query fetches, saved raw\n"
                     "in FILE for a check or a report"),
          saveSyntax("timetable-stations", {{.name = "FROM"}, {.name = "TO"}}, "the same for zz FROM TO"),
          saveSyntax("timetable-train", {{.name = "TRAIN"}}, "the same for cc TRAIN"),
          saveSyntax("sp58|sphuoche|sphuochepiao", {{.name = "FROM"}, {.name = "TO"}},
                     "the same for a board's search of FROM to TO")};
}

int listSites(Context& ctx, const std::vector<std::string>& words) {
  readArguments(listSyntax(), words);
  RecordPrinter printer(ctx, {"id", "label", "format", "source"});
  for (const SiteChoice& choice : sitesInEffect(userSitesFolder())) {
    const SiteDescription& site = *choice.site;
    printer.print({utf8ToGbk(site.id), utf8ToGbk(site.label), std::to_string(site.format), utf8ToGbk(site.source)});
    if (!choice.problem.empty()) printMessage(choice.problem);
  }
  return kOk;
}

// The description in effect for ID; a user's file that did not load is said.
SiteDescriptionPtr siteInEffect(const std::string& id) {
  const SiteChoice choice = chooseSite(id);
  if (!choice.problem.empty()) printMessage(choice.problem);
  if (!choice.site)
    throw UsageError{"no site description has the id " + id + ": corvaly-cli site list names them"};
  return choice.site;
}

int showSite(const std::vector<std::string>& words) {
  const ReadArguments args = readArguments(showSyntax(), words);
  std::cout << siteInEffect(args.words()[0])->text << std::flush;
  return kOk;
}

std::string inQuotes(std::string_view gbk) { return "\"" + gbkToUtf8(gbk) + "\""; }

// `site` with the host its settings key gives filled in where its markers
// name it.
// The host the settings key of `site` gives; empty without one.
std::string settingsHost(const Context& ctx, const SiteDescription& site) {
  const SettingsKey* key = settingsKeyNamed(settingsKeys(), QString::fromStdString(site.hostSetting));
  return key ? key->valueIn(ctx.settings).toStdString() : std::string();
}

SiteDescription withSettingsHost(const Context& ctx, const SiteDescription& site) {
  return bindSiteHost(site, settingsHost(ctx, site));
}

// What the reader made of one page, as lines; true when the page is
// recognised and no row lost a key field.
bool checkPage(const Context& ctx, const SiteDescription& site, const std::string& file) {
  std::string page = readFileBytes(file);
  if (site.encoding == "utf-8") page = utf8ToGbk(page);
  // A board's posts are read with its hosts and dates, as a collection reads them.
  const ResaleSource* board = site.kind == "resale" ? resaleSourceNamed(site.id) : nullptr;
  const std::vector<std::string_view> hosts =
      board ? boardPostHosts(*board, site, ctx.settings) : std::vector<std::string_view>();
  const std::string at = file + ": ";
  SitePageReading reading;
  try {
    readSitePageInto(reading, site, page, hosts, {}, {}, board ? boardDateSteps(ctx.clock) : SiteDateSteps());
  } catch (const ResaleDateError& e) {
    std::cout << at << "row " << reading.rows << " ends the page at an unreadable date: " << e.what() << '\n';
    return false;
  }
  if (!reading.frameWithoutRows.empty()) {
    std::string texts;
    for (const std::string& m : site.empty) texts += (texts.empty() ? "" : ", ") + inQuotes(m);
    std::cout << at << "not recognised: the frame marker " << inQuotes(reading.frameWithoutRows)
              << " is on the page, but neither the row marker " << inQuotes(site.rowMarker)
              << " nor an empty-page text (" << texts << ")\n";
    return false;
  }
  if (!reading.recognised()) {
    std::string markers = "the row marker " + inQuotes(site.rowMarker);
    for (const std::string& m : site.frame) markers += ", the frame marker " + inQuotes(m);
    for (const std::string& m : site.empty) markers += ", the empty-page marker " + inQuotes(m);
    std::cout << at << "not recognised: none of " << markers << " is on the page\n";
    return false;
  }
  std::cout << at << "recognised by the " << reading.recognisedBy << ' ' << inQuotes(reading.marker) << '\n'
            << at << reading.rows << " rows read, " << reading.kept << " kept, " << reading.dropped.size()
            << " dropped, " << reading.withoutKey << " without a key field\n";
  for (const DroppedSiteRow& row : reading.dropped)
    std::cout << at << "row " << row.row << " dropped: its " << row.field << " fails the " << row.check
              << " check\n";
  for (const auto& [field, count] : reading.emptied)
    std::cout << at << field << " emptied in " << count << (count == 1 ? " row\n" : " rows\n");
  return reading.dropped.empty();
}

int checkSite(const Context& ctx, const std::vector<std::string>& words) {
  const ReadArguments args =
      readArguments(checkSyntax(), words);
  const std::string& which = args.words()[0];
  SiteDescriptionPtr site;
  if (QFileInfo(QString::fromStdString(which)).isFile()) {
    try {
      site = std::make_shared<const SiteDescription>(loadSiteDescription(readFileBytes(which), which));
    } catch (const SiteLoadError& e) {
      printMessage(e.what());
      return kRefused;
    }
  } else {
    site = siteInEffect(which);
  }
  bool allRead = true;
  const SiteDescription bound = withSettingsHost(ctx, *site);
  for (size_t i = 1; i < args.words().size(); ++i) allRead = checkPage(ctx, bound, args.words()[i]) && allRead;
  return allRead ? kOk : kFetchFailed;
}

// The address of the first page the query of `id` fetches, from its words
// (GBK); empty when the query is refused, which is said.
std::string queryAddress(Context& ctx, const std::string& id, const std::vector<std::string>& words,
                         const std::string& host, int& refused) {
  if (id == "remaining") {
    const RemainingQueryCheck checked = prepareRemainingQuery({words[0], words[1], words[2], {}}, host, ctx.clock);
    if (const auto* problem = std::get_if<RemainingInputProblem>(&checked)) {
      refused = refuseRemainingQuery(*problem);
      return {};
    }
    return std::get<PreparedRemainingQuery>(checked).address;
  }
  if (const ResaleSource* board = resaleSourceNamed(id))
    return board->address({words[0], words[1], {}, {}}, ctx.settings);
  const TimetableAddress address = id == "timetable-stations"
                                       ? stationToStationAddress(TimetableQuery::between(words[0], words[1]), host)
                                       : trainStopsAddress(TimetableQuery::ofTrain(words[0]), host);
  if (address.refused()) {
    printMessage(address.refusal == TimetableRefusal::NoTrainNo ? "give the train number" : "give both stations");
    refused = kRefused;
  }
  return address.url;
}

// The first page a query of a site would fetch, fetched as the site's
// description says, within the limits and its largest page, counted against
// its budget as the user's query is, and saved as it came.
int saveSite(Context& ctx, const std::vector<std::string>& words) {
  const std::vector<CommandSyntax> forms = saveSyntaxes();
  const auto form = std::find_if(forms.begin(), forms.end(), [&](const CommandSyntax& syntax) {
    return !words.empty() && ("|" + syntax.words[0].choices + "|").find("|" + words[0] + "|") != std::string::npos;
  });
  if (form == forms.end())
    throw wants("ID", "remaining, timetable-stations, timetable-train, sp58, sphuoche or sphuochepiao");
  const ReadArguments args = readArguments(*form, words);
  const std::string& id = args.words()[0];
  const SiteDescriptionPtr site = siteInEffect(id);
  const std::string host = settingsHost(ctx, *site);
  std::vector<std::string> query;
  for (size_t i = 1; i + 1 < args.words().size(); ++i) query.push_back(argToGbk(args.words()[i]));
  int refused = kOk;
  const std::string address = queryAddress(ctx, id, query, host, refused);
  if (refused != kOk) return refused;
  FetchLimits limits = ctx.settings.fetchLimits;
  limits.maxBodyBytes = std::min(limits.maxBodyBytes, site->maxPageBytes);
  const ResaleSource* board = resaleSourceNamed(id);
  std::string page;
  try {
    // The user's fetch goes at once; it still counts against the site's budget.
    const PacedFetch fetch = ctx.scheduler->fetchAtOnce();
    if (board)
      page = fetchRawResalePage(*board, address, ctx.settings, limits, {}, fetch);
    else
      page = site->fetch == "get" ? fetch.get(address, host, limits) : fetch.download(address, limits);
  } catch (const FetchError& e) {
    printMessage(std::string(e.what()) + ": check " + site->hostSetting + " in the settings file and the network");
    return kFetchFailed;
  }
  const std::string& file = args.words().back();
  QSaveFile out(QString::fromStdString(file));
  if (!out.open(QIODevice::WriteOnly) || out.write(page.data(), static_cast<qint64>(page.size())) < 0 ||
      !out.commit())
    throw UsageError{"cannot write " + file + ": check that its folder exists and is writable"};
  return kOk;
}

}  // namespace

int cmdSite(Context& ctx) {
  if (ctx.args.empty()) throw wants("site", kWhat);
  const std::string what = ctx.args.front();
  const std::vector<std::string> words(ctx.args.begin() + 1, ctx.args.end());
  if (what == "list") return listSites(ctx, words);
  if (what == "show") return showSite(words);
  if (what == "check") return checkSite(ctx, words);
  if (what == "save") return saveSite(ctx, words);
  throw wants("site", kWhat);
}

const Command kSiteCommand{
    "site", cmdSite, [] {
      std::vector<CommandSyntax> syntaxes{listSyntax(), showSyntax(), checkSyntax()};
      for (CommandSyntax& save : saveSyntaxes()) syntaxes.push_back(std::move(save));
      return syntaxes;
    },
    "the site descriptions the program reads pages by:"};

}  // namespace corvaly::cli
