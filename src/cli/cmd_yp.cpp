// SPDX-License-Identifier: GPL-3.0-or-later
#include <variant>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/depart_window_args.h"
#include "cli/history_keeping.h"
#include "cli/output.h"
#include "cli/remaining_query_refusal.h"
#include "core/gbk.h"
#include "history/history_recording.h"
#include "remaining/remaining_collector.h"
#include "remaining/remaining_filter.h"
#include "remaining/remaining_query_check.h"
#include "sites/site_catalog.h"

namespace corvaly::cli {

namespace {

constexpr const char* kClassesWanted = "class letters of CGDZTKPL, e.g. GDZ";

struct RemainingArgs {
  std::string from, to, date, train;  // GBK
  std::string classes{kInitialClassFilter};
  int withSeats = 0;  // 0: every train
  DepartWindow window;
};

RemainingArgs readArgs(const std::vector<std::string>& words) {
  std::vector<OptionSyntax> options = departOptions();
  options.push_back({.name = "--classes", .kind = ValueKind::Text, .what = kClassesWanted});
  options.push_back({.name = "--with-seats",
                     .kind = ValueKind::WholeNumber,
                     .least = 1,
                     .unit = "seats",
                     .valueOptional = true});
  const ReadArguments args = readArguments({"yp",
                                            options,
                                            {{.name = "FROM"},
                                             {.name = "TO"},
                                             {.name = "DATE", .kind = ValueKind::Date},
                                             {.name = "TRAIN", .count = WordCount::Optional}}},
                                           words);
  RemainingArgs out;
  out.from = argToGbk(args.words()[0]);
  out.to = argToGbk(args.words()[1]);
  out.date = argToGbk(args.words()[2]);
  if (args.words().size() == 4) out.train = argToGbk(args.words()[3]);
  if (const std::optional<std::string> classes = args.value("--classes")) {
    if (!isKnownClassFilter(*classes)) throw wants("--classes", kClassesWanted);
    out.classes = *classes;
  }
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
  const std::string& address = std::get<PreparedRemainingQuery>(checked).address;

  if (const SiteChoice site = chooseSite("remaining"); !site.problem.empty()) printMessage(site.problem);
  HistoryKeeping history(ctx);
  const auto state = std::make_shared<RemainingQueryState>(std::make_shared<SharedState>());
  const RemainingQueryProgress progress =
      runRemainingQuery(ctx.settings.remainingTicketHost, state, address, ctx.settings.fetchLimits);
  if (history.writer())
    history.writer()->record(seatPassOf(historyRoute(args.from, args.to, args.date), state->rows,
                                        !progress.failed(), ctx.clock.now(), "query"));
  // The user's query went at once; it still counts against the site's budget.
  ctx.scheduler->sent(address, progress.reported());
  ctx.scheduler->answered(address, progress.failed() ? std::optional(progress.failures().front().failure)
                                                     : std::nullopt);

  {
    RecordPrinter printer(ctx, remainingFieldNames());
    for (const RemainingTicketRow& record :
         collectShownRows(*state, args.classes, args.train, args.withSeats))
      if (args.window.contains(record.departTime)) printer.print(remainingFieldValues(record));
  }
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
    const FetchFailure& first = progress.failures().front().failure;
    printMessage(first.kind == FetchFailureKind::RefusedBySite
                     ? "the remaining-ticket site refused the query (status " + std::to_string(first.status) +
                           "): wait a while, then try again"
                     : "the remaining-ticket site could not be read: check remainingTicketHost in the settings "
                       "file and the network, then try again");
  }
  return history.finish(progress.failed() ? kFetchFailed : kOk);
}

}  // namespace corvaly::cli
