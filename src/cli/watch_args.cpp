// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/watch_args.h"

#include "cli/depart_window_args.h"
#include "cli/output.h"

namespace corvaly::cli {

// In the order the usage writes them.
std::vector<OptionSyntax> watchOptions() {
  std::vector<OptionSyntax> options = {
      {.name = "--train", .kind = ValueKind::Text, .what = "a train", .repeatable = true, .value = "T"},
      {.name = "--seats",
       .kind = ValueKind::Text,
       .what = "a comma list of 硬座,软座,硬卧,软卧,站票",
       .value = "硬座,软座,硬卧,软卧,站票"}};
  // Inserted between the two groups because synopsisOf prints options in the order of this vector.
  std::ranges::copy(departOptions(), std::back_inserter(options));
  options.insert(
      options.end(),
      {{.name = "--min-seats", .kind = ValueKind::WholeNumber, .least = 1, .unit = "seats"},
       {.name = "--name", .kind = ValueKind::Text, .what = "a name for the watch", .value = "TEXT"},
       {.name = "--interval",
        .kind = ValueKind::WholeNumber,
        .least = Settings::kLeastWatchIntervalSeconds,
        .unit = "seconds",
        .value = "S"},
       {.name = "--sale-time", .kind = ValueKind::ClockTime}});
  return options;
}

std::vector<OptionSyntax> ringOptions() {
  return {
      {.name = "--ring", .kind = ValueKind::WholeNumber, .least = 1, .unit = "minutes", .value = "MINUTES"},
      {.name = "--ring-in-quiet-hours"}};
}

// readWatch takes these words by position, so a change of order here must be made there too.
std::vector<WordSyntax> watchWords() { return {{.name = "FROM"}, {.name = "TO"}, {.name = "DATE"}}; }

// Gathers the arguments as text, leaves judging them to checkWatchInput, and either returns the
// watch or prints the problem and throws.
SavedWatch readWatch(const Context& ctx, const ReadArguments& args) {
  WatchInput input;
  input.from = argToGbk(args.words()[0]);
  input.to = argToGbk(args.words()[1]);
  input.dates = argToGbk(args.words()[2]);
  for (const std::string& train : args.values("--train")) input.trains.push_back(argToGbk(train));
  if (const std::optional<std::string> seats = args.value("--seats")) input.seats = argToGbk(*seats);
  // An option not given becomes an empty string, and numbers and times stay text until the check
  // reads them.
  input.departAfter = args.value("--depart-after").value_or("");
  input.departBefore = args.value("--depart-before").value_or("");
  input.minSeats = args.value("--min-seats").value_or("");
  input.interval = args.value("--interval").value_or("");
  input.name = argToGbk(args.value("--name").value_or(""));
  // Kept apart from the minutes, since an absent --ring and one without a value could both leave
  // ringMinutes empty.
  input.ring = args.given("--ring");
  input.ringMinutes = args.value("--ring").value_or("");
  input.ringInQuietHours = args.given("--ring-in-quiet-hours");
  input.saleTime = args.value("--sale-time").value_or("");
  // The least interval is the same constant that watchOptions declares for --interval, so both
  // places hold one limit.
  const WatchInputCheck checked = checkWatchInput(input, Settings::kLeastWatchIntervalSeconds, ctx.clock);
  if (const auto* problem = std::get_if<WatchInputProblem>(&checked)) {
    printMessage(problem->message);
    // The message is already out by now, so a catcher needs only the status.
    throw WatchRefused{kRefused};
  }
  return std::get<SavedWatch>(checked);
}

}  // namespace corvaly::cli
