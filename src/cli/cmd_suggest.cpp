// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "stations/station_match.h"

namespace corvaly::cli {

// A hidden list prints nothing; an empty shown list prints no rows.
namespace {

CommandSyntax syntax() { return {"suggest", {}, {{.name = "TEXT"}}, "station names offered for TEXT"}; }

}  // namespace

int cmdSuggest(Context& ctx) {
  const ReadArguments args = readArguments(syntax(), ctx.args);
  const auto names = stationSuggestions(argToGbk(args.words()[0]));
  if (!names) return kOk;
  RecordPrinter printer(ctx, {"name"});
  for (const std::string& name : *names) printer.print({name});
  return kOk;
}

const Command kSuggestCommand{"suggest", cmdSuggest, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
