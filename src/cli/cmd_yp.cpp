// SPDX-License-Identifier: GPL-3.0-or-later
#include <variant>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/depart_window_args.h"
#include "cli/history_keeping.h"
#include "cli/output.h"
#include "cli/remaining_query_refusal.h"
#include "core/gbk.h"
#include "remaining/remaining_collector.h"
#include "remaining/remaining_filter.h"
#include "remaining/remaining_query_check.h"
#include "sites/site_catalog.h"

namespace corvaly::cli {

namespace {

// Asks for the remaining tickets of a route and day and prints the rows that pass the user's
// filters. readArgs turns the words into RemainingArgs; a query that fails the check ends the
// command before a site is chosen or the history opened. The rows read gather in the shared state,
// go unfiltered to the engine's record, and are then filtered for printing. Notes and failures
// follow the records, and the history is finished last, with the exit status.
constexpr const char* kClassesWanted = "class letters of CGDZTKPL, e.g. GDZ";

// An empty `train` means no train was asked for; `classes` keeps its letters as typed, without the
// GBK conversion.
struct RemainingArgs {
  std::string from, to, date, train;  // GBK
  std::string classes{kInitialClassFilter};
  int withSeats = 0;  // 0: every train
  DepartWindow window;
};

CommandSyntax syntax() {
  std::vector<OptionSyntax> options = {
      {.name = "--classes", .kind = ValueKind::Text, .what = kClassesWanted, .value = "LETTERS"}};
  std::ranges::copy(departOptions(), std::back_inserter(options));
  options.push_back({.name = "--with-seats",
                     .kind = ValueKind::WholeNumber,
                     .least = 1,
                     .unit = "seats",
                     .valueOptional = true});
  return {"yp",
          options,
          {{.name = "FROM"},
           {.name = "TO"},
           {.name = "DATE", .kind = ValueKind::Date},
           {.name = "TRAIN", .count = WordCount::Optional}},
          "remaining tickets; --with-seats: only the trains with\n"
          "N seats (1 if not given) or 有 left in some class"};
}

RemainingArgs readArgs(const std::vector<std::string>& words) {
  const ReadArguments args = readArguments(syntax(), words);
  RemainingArgs out;
  out.from = argToGbk(args.words()[0]);
  out.to = argToGbk(args.words()[1]);
  out.date = argToGbk(args.words()[2]);
  if (args.words().size() == 4) out.train = argToGbk(args.words()[3]);
  if (const std::optional<std::string> classes = args.value("--classes")) {
    if (!isKnownClassFilter(*classes)) throw wants("--classes", kClassesWanted);
    out.classes = *classes;
  }
  // Three cases: without the option withSeats stays 0, `--with-seats` alone gives 1, and
  // `--with-seats 5` gives 5.
  if (args.given("--with-seats")) out.withSeats = args.number("--with-seats").value_or(1);
  out.window = departWindow(args);
  return out;
}

}  // namespace

int cmdYp(Context& ctx) {
  const RemainingArgs args = readArgs(ctx.args);
  const RemainingQueryCheck checked = prepareRemainingQuery({args.from, args.to, args.date, args.train},
                                                            ctx.settings.remainingTicketHost, ctx.clock);
  if (const auto* problem = std::get_if<RemainingInputProblem>(&checked))
    return refuseRemainingQuery(*problem);
  // A reference into `checked`, which therefore has to live as long as the query runs; the return
  // above has already dealt with a refusal.
  const std::string& address = std::get<PreparedRemainingQuery>(checked).address;

  const SiteChoice site = chooseSite("remaining");
  // A problem with the choice is said, but the query goes on with the site returned.
  if (!site.problem.empty()) printMessage(site.problem);
  HistoryKeeping history(ctx);
  const auto state = std::make_shared<RemainingQueryState>(std::make_shared<SharedState>());
  // The user's query goes at once; its pages still count against the site's budget.
  const RemainingQueryProgress progress =
      runRemainingQuery(ctx.settings.remainingTicketHost, state, address, ctx.settings.fetchLimits,
                        ctx.scheduler->fetchAtOnce(), site.site);
  // The rows are recorded before any filter, and the last argument says whether they were read
  // without a failure.
  ctx.engine->recordQuery(args.from, args.to, args.date, state->rows, !progress.failed());

  {
    RecordPrinter printer(ctx, remainingFieldNames());
    for (const RemainingTicketRow& record :
         collectShownRows(*state, args.classes, args.train, args.withSeats))
      if (args.window.contains(record.departTime)) printer.print(remainingFieldValues(record));
  }
  // Looks again with no class or seat filter, so a train hidden by --classes or --with-seats is
  // not called missing: D301 with --classes G prints no row and no message if it was read. After a
  // failure nothing is said, as the page not read might hold the train.
  if (!args.train.empty() && !progress.failed() &&
      collectShownRows(*state, kAllTrainClasses, args.train).empty())
    printMessage("no train " + gbkToUtf8(args.train) + " for this route and date: corvaly-cli yp " +
                 gbkToUtf8(args.from) + " " + gbkToUtf8(args.to) + " " + gbkToUtf8(args.date) +
                 " lists the trains");
  printReadingNotes(progress.dropped(), progress.emptied());
  if (progress.failed()) printMessage(remainingFailedPageText(progress.failures().front().failure));
  for (const RemainingPageReport& failure : progress.failures())
    printMessage("page " + std::to_string(failure.page) + ": " + failure.error);
  if (progress.failed()) {
    // The first failure alone chooses the advice: a refusal by the site means waiting, anything
    // else points to the settings and the network.
    const FetchFailure& first = progress.failures().front().failure;
    printMessage(
        first.kind == FetchFailureKind::RefusedBySite
            ? "the remaining-ticket site refused the query (status " + std::to_string(first.status) +
                  "): wait a while, then try again"
            : "the remaining-ticket site could not be read: check remainingTicketHost in the settings "
              "file and the network, then try again");
  }
  return history.finish(progress.failed() ? kFetchFailed : kOk);
}

const Command kYpCommand{"yp", cmdYp, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
