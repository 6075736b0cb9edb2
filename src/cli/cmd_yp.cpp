#include <iostream>
#include <variant>

#include "cli/commands.h"
#include "cli/depart_window_args.h"
#include "cli/output.h"
#include "cli/remaining_query_refusal.h"
#include "remaining/remaining_collector.h"
#include "remaining/remaining_filter.h"
#include "remaining/remaining_query_check.h"

namespace corvaly::cli {

namespace {

struct RemainingArgs {
  std::string from, to, date, train;  // GBK
  std::string classes{kInitialClassFilter};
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
  const RemainingQueryCheck checked = prepareRemainingQuery({args.from, args.to, args.date, args.train},
                                                            ctx.settings.remainingTicketHost, ctx.clock);
  if (const auto* problem = std::get_if<RemainingInputProblem>(&checked))
    return refuseRemainingQuery(*problem);
  const std::string& address = std::get<PreparedRemainingQuery>(checked).address;

  const auto state = std::make_shared<RemainingQueryState>(std::make_shared<SharedState>());
  const RemainingQueryProgress progress =
      runRemainingQuery(ctx.settings.remainingTicketHost, state, address, ctx.settings.fetchLimits);

  {
    RecordPrinter printer(ctx, remainingFieldNames());
    for (const RemainingTicketRow& record : collectShownRows(*state, args.classes))
      if (args.window.contains(record.departTime)) printer.print(remainingFieldValues(record));
  }
  if (progress.failed()) std::cerr << "corvaly-cli: " << kRemainingFailedText << '\n';
  for (const RemainingPageReport& failure : progress.failures())
    std::cerr << "corvaly-cli: page " << failure.page << ": " << failure.error << '\n';
  return progress.failed() ? kFetchFailed : kOk;
}

}  // namespace corvaly::cli
