// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of corvaly-cli. Each is declared beside its code, in
// cmd_<name>.cpp: its name, what runs it and the forms it reads, from which
// the usage, the manual page and the bash completion are made. A new
// command is its file and two lines here: its declaration and its place in
// commands().

#include <span>
#include <vector>

#include "cli/argument_reader.h"
#include "cli/cli_context.h"

namespace corvaly::cli {

struct Command {
  const char* name;
  int (*run)(Context& ctx);
  // The forms it reads: its own, or one per subcommand ("history seats").
  std::vector<CommandSyntax> (*forms)();
  // Of a command with subcommands: what they are about together.
  const char* about = "";
};

int cmdPinyin(Context& ctx);
int cmdFetch(Context& ctx);
int cmdSuggest(Context& ctx);
int cmdParse(Context& ctx);
int cmdYp(Context& ctx);
int cmdWatch(Context& ctx);
int cmdWatches(Context& ctx);
int cmdZz(Context& ctx);
int cmdCc(Context& ctx);
int cmdResale(Context& ctx);
int cmdUpdateParse(Context& ctx);
int cmdUpdateCheck(Context& ctx);
int cmdNotifyTest(Context& ctx);
int cmdHistory(Context& ctx);
int cmdSite(Context& ctx);
int cmdServe(Context& ctx);

extern const Command kPinyinCommand;
extern const Command kFetchCommand;
extern const Command kSuggestCommand;
extern const Command kParseCommand;
extern const Command kYpCommand;
extern const Command kWatchCommand;
extern const Command kWatchesCommand;
extern const Command kZzCommand;
extern const Command kCcCommand;
extern const Command kResaleCommand;
extern const Command kUpdateParseCommand;
extern const Command kUpdateCheckCommand;
extern const Command kNotifyTestCommand;
extern const Command kHistoryCommand;
extern const Command kSiteCommand;
extern const Command kServeCommand;

// In the order --help lists them.
inline std::span<const Command* const> commands() {
  static const Command* const kCommands[] = {
      &kPinyinCommand,      &kFetchCommand,       &kSuggestCommand,    &kParseCommand,  &kYpCommand,
      &kWatchCommand,       &kWatchesCommand,     &kZzCommand,         &kCcCommand,     &kResaleCommand,
      &kUpdateParseCommand, &kUpdateCheckCommand, &kNotifyTestCommand, &kHistoryCommand, &kSiteCommand,
      &kServeCommand};
  return kCommands;
}

}  // namespace corvaly::cli
