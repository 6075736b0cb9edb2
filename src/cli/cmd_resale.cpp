#include <iostream>

#include "cli/commands.h"
#include "cli/output.h"
#include "core/gbk.h"
#include "resale/resale_collector.h"
#include "resale/resale_dates.h"
#include "resale/resale_filters.h"

namespace corvaly::cli {

namespace {

struct ResaleArgs {
  ResaleQuery query;  // GBK
  std::string seat = utf8ToGbk(kResaleSeatChoices[0]);
  int passes = 1;
  int intervalMs = kResalePassIntervalMs;
};

int readCount(const std::string& option, const std::string& text, int least) {
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || value < least)
    throw UsageError{option + " wants a whole number of at least " + std::to_string(least)};
  return value;
}

std::string readSeat(const std::string& utf8) {
  std::string known;
  for (const char* choice : kResaleSeatChoices) {
    if (utf8 == choice) return utf8ToGbk(utf8);
    known += std::string(known.empty() ? "" : ", ") + choice;
  }
  throw UsageError{"--seat wants one of " + known};
}

ResaleArgs readArgs(const std::vector<std::string>& args) {
  ResaleArgs out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (i + 1 >= args.size()) throw UsageError{option + " wants a value"};
    const std::string& value = args[++i];
    if (option == "--from")
      out.query.startStation = argToGbk(value);
    else if (option == "--to")
      out.query.arriveStation = argToGbk(value);
    else if (option == "--train")
      out.query.trainNo = argToGbk(value);
    else if (option == "--date")
      out.query.date = argToGbk(value);
    else if (option == "--seat")
      out.seat = readSeat(value);
    else if (option == "--passes")
      out.passes = readCount(option, value, 1);
    else if (option == "--interval")
      out.intervalMs = readCount(option, value, 0);
    else
      throw UsageError{"unknown option " + option};
  }
  return out;
}

}  // namespace

// The grid's eight columns of every row the view would show after the
// passes, then the post's address and its board.
int cmdResale(Context& ctx) {
  const ResaleArgs args = readArgs(ctx.args);
  ResaleJob job{std::make_shared<ResaleCollection>(std::make_shared<QMutex>()), ctx.settings, ctx.clock, {}};
  ResaleRun run;
  try {
    run = runResalePasses(job, args.query, args.passes, args.intervalMs);
  } catch (const ResaleDateError& e) {
    std::cerr << "corvaly-cli: --date: " << e.what() << '\n';
    return kRefused;
  }
  if (run.refused) {
    if (run.refused->focusOnly)
      std::cerr << "corvaly-cli: give --from and --to, or --train\n";
    else
      printError(run.refused->text);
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
  bool failed = false;
  for (const ResaleReport& report : run.reports) {
    if (!report.failed) continue;
    failed = true;
    std::cerr << "corvaly-cli: " << gbkToUtf8(resaleSource(report.source).label) << ": " << report.error
              << '\n';
  }
  return failed ? kFetchFailed : kOk;
}

}  // namespace corvaly::cli
