// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/history_keeping.h"
#include "cli/output.h"
#include "core/gbk.h"
#include "resale/resale_collector.h"
#include "resale/resale_dates.h"
#include "resale/resale_filters.h"

namespace corvaly::cli {

namespace {

// Runs a number of passes over the resale boards for one query, prints the rows of the resulting
// view, then reports on the boards. The options become a ResaleArgs, whose query goes to
// runResalePasses while the seat is held back for the final redraw. The passes fill the shared
// collection in the job, and the rows, posts and board health are read from it afterwards. Records
// are printed before the messages about failures, so a partly failed run still delivers what it
// gathered.
struct ResaleArgs {
  ResaleQuery query;  // GBK
  // Without --seat the first choice applies, held in GBK like the query because redraw receives it
  // as it stands.
  std::string seat = utf8ToGbk(kResaleSeatChoices[0]);
  int passes = 1;
  int intervalMs = kResalePassIntervalMs;
};

std::string seatsWanted() { return "one of " + resaleSeatChoicesText(); }

// The choices are compared in UTF-8, as typed, and converted only after a match; anything else is
// thrown as a usage error.
std::string readSeat(const std::string& utf8) {
  for (const char* choice : kResaleSeatChoices)
    if (utf8 == choice) return utf8ToGbk(utf8);
  throw wants("--seat", seatsWanted());
}

CommandSyntax syntax() {
  return {"resale",
          {{.name = "--from", .kind = ValueKind::Text, .what = "a station", .value = "S"},
           {.name = "--to", .kind = ValueKind::Text, .what = "a station", .value = "S"},
           {.name = "--train", .kind = ValueKind::Text, .what = "a train", .value = "T"},
           {.name = "--date", .kind = ValueKind::Date, .emptyAllowed = true},
           {.name = "--seat", .kind = ValueKind::Text, .what = seatsWanted(), .value = "CHOICE"},
           {.name = "--passes", .kind = ValueKind::WholeNumber, .least = 1},
           {.name = "--interval",
            .kind = ValueKind::WholeNumber,
            .least = 0,
            .unit = "milliseconds",
            .value = "MS"}},
          {},
          "transfer posts of the three boards, after N passes"};
}

ResaleArgs readArgs(const std::vector<std::string>& words) {
  const ReadArguments args = readArguments(syntax(), words);
  ResaleArgs out;
  out.query.startStation = argToGbk(args.value("--from").value_or(""));
  out.query.arriveStation = argToGbk(args.value("--to").value_or(""));
  out.query.trainNo = argToGbk(args.value("--train").value_or(""));
  out.query.date = argToGbk(args.value("--date").value_or(""));
  if (const std::optional<std::string> seat = args.value("--seat")) out.seat = readSeat(*seat);
  out.passes = args.number("--passes").value_or(out.passes);
  out.intervalMs = args.number("--interval").value_or(out.intervalMs);
  return out;
}

// "火车网: 12 passes, 9 good, failed: too slow 2, refused by the site 1",
// ", 3 rows left out" when its pages held rows it would not show, and
// ", failing" once the last kResaleFailingPasses passes failed.
std::string boardSummary(const ResaleSource& source, const ResaleBoardHealth& health, int dropped) {
  std::string line = gbkToUtf8(source.label) + ": " + std::to_string(health.passes) + " passes, " +
                     std::to_string(health.good) + " good";
  std::string failed;
  // Kinds with a count of zero are skipped, and the first one shown brings the heading. Counts of
  // 2, 0 and 1 give ", failed: " with the first kind and 2, then ", " with the third kind and 1.
  for (int kind = 0; kind < kFetchFailureKindCount; ++kind)
    if (const int count = health.failedByKind[static_cast<size_t>(kind)])
      failed += std::string(failed.empty() ? ", failed: " : ", ") +
                fetchFailureName(static_cast<FetchFailureKind>(kind)) + " " + std::to_string(count);
  const std::string left =
      dropped > 0 ? ", " + std::to_string(dropped) + (dropped == 1 ? " row" : " rows") + " left out" : "";
  return line + failed + left + (health.failing() ? ", failing" : "");
}

}  // namespace

// The grid's eight columns of every row the view would show after the
// passes, then the post's address and its board.
int cmdResale(Context& ctx) {
  const ResaleArgs args = readArgs(ctx.args);
  ResaleJob job{std::make_shared<ResaleCollection>(std::make_shared<QMutex>()), ctx.settings, ctx.clock, {},
                ctx.scheduler};
  HistoryKeeping history(ctx);
  job.collection->setMemory(ctx.engine->postMemory());
  // Each pass reads every board by the description in effect: a user's file
  // that does not load is said once, and the program's own used.
  for (ResaleBoard board : kResaleBoards) {
    std::string problem;
    resaleSourceInEffect(resaleSource(board), problem);
    if (!problem.empty()) printMessage(problem);
  }
  ResaleRun run;
  try {
    run = runResalePasses(job, args.query, args.passes, args.intervalMs);
  } catch (const ResaleDateError& e) {
    printMessage(std::string("--date: ") + e.what() + ": give the date as YYYY-MM-DD");
    return kRefused;
  }
  if (run.refused) {
    // The window's hints speak of its boxes; the command line names its options.
    if (run.refused->field == ResaleInputField::StartTime)
      printMessage("--date " + gbkToUtf8(args.query.date) + " has passed: give today or a later day");
    else
      printMessage("give --from and --to, or --train");
    return kRefused;
  }

  {
    std::vector<std::string> names;
    for (const ResaleColumnInfo& column : kResaleColumns) names.emplace_back(column.name);
    names.insert(names.end(), {"postURL", "sourceName"});
    RecordPrinter printer(ctx, names);
    for (const ResaleGridRow& row : job.collection->redraw(args.seat, args.query.date).rows) {
      const std::optional<ResalePost> record = job.collection->record(row.key);
      std::vector<std::string> fields(row.cells.begin(), row.cells.end());
      fields.push_back(record ? record->postURL : std::string());
      fields.push_back(record ? record->sourceName : std::string());
      printer.print(fields);
    }
  }
  for (const ResaleReport& report : run.reports)
    if (report.failed)
      printMessage(gbkToUtf8(resaleSource(report.source).label) + ": " + report.error +
                   ": check that board's host in the settings file and the network, then try again");
  // A board that fails now and then is the normal state of an all-day run;
  // one that never delivered a page is a failure of the run.
  bool anyNeverDelivered = false;
  for (ResaleBoard board : kResaleBoards) {
    const ResaleBoardHealth health = job.collection->boardHealth(board);
    int dropped = 0;
    int emptied = 0;
    for (const ResaleReport& report : run.reports)
      if (report.source == board) {
        dropped += report.rows.dropped;
        emptied += report.rows.emptied;
      }
    printMessage(boardSummary(resaleSource(board), health, dropped));
    if (emptied > 0) printMessage(gbkToUtf8(resaleSource(board).label) + ": " + emptiedFieldsText(emptied));
    anyNeverDelivered = anyNeverDelivered || health.neverDelivered();
  }
  return history.finish(anyNeverDelivered ? kFetchFailed : kOk);
}

const Command kResaleCommand{"resale", cmdResale, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
