#include <iostream>
#include <optional>

#include "cli/commands.h"
#include "cli/depart_window_args.h"
#include "cli/output.h"
#include "remaining/remaining_collector.h"
#include "remaining/remaining_filter.h"
#include "remaining/remaining_input.h"
#include "remaining/remaining_source.h"

namespace corvaly::cli {

namespace {

struct RemainingArgs {
  std::string from, to, date, train;  // GBK
  std::string classes{kInitialYpClassFilter};
  DepartWindow window;
};

RemainingArgs readArgs(const std::vector<std::string>& args) {
  RemainingArgs out;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--classes") {
      if (i + 1 >= args.size()) throw UsageError{"--classes wants the class letters, e.g. DZT"};
      out.classes = args[++i];
    } else if (!readDepartOption(args, i, out.window)) {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() < 3 || positional.size() > 4)
    throw UsageError{"yp wants FROM TO DATE and maybe TRAIN"};
  out.from = argToGbk(positional[0]);
  out.to = argToGbk(positional[1]);
  out.date = argToGbk(positional[2]);
  if (positional.size() == 4) out.train = argToGbk(positional[3]);
  return out;
}

}  // namespace

int cmdYp(Context& ctx) {
  const RemainingArgs args = readArgs(ctx.args);
  std::string address;
  try {
    if (const std::optional<RemainingInputHint> hint =
            checkYpInput(args.from, args.to, args.date, ctx.clock)) {
      printError(hint->text);
      return kRefused;
    }
    address = buildYpUrl(ctx.settings.remainingTicketHost, args.from, args.to, args.date, args.train);
  } catch (const RemainingDateError& e) {
    std::cerr << "corvaly-cli: " << e.what() << '\n';
    return kRefused;
  }

  const auto state = std::make_shared<RemainingQueryState>(std::make_shared<SharedState>());
  const RemainingQueryProgress progress =
      runYpQuery(ctx.settings.remainingTicketHost, state, address, ctx.settings.fetchLimits);

  {
    RecordPrinter printer(ctx, ypFieldNames());
    for (const RemainingTicketRow& record : collectShownYp(*state, args.classes))
      if (args.window.contains(record.departTime)) printer.print(ypFieldValues(record));
  }
  if (progress.failed()) std::cerr << "corvaly-cli: " << kYpFailedText << '\n';
  for (const RemainingPageReport& failure : progress.failures())
    std::cerr << "corvaly-cli: page " << failure.page << ": " << failure.error << '\n';
  return progress.failed() ? kFetchFailed : kOk;
}

}  // namespace corvaly::cli
