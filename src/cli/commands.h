// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One function per command, each in a file of its own (cmd_<name>.cpp).

#include "cli/cli_context.h"

namespace corvaly::cli {

int cmdPinyin(Context& ctx);       // pinyin [--flags N] [--max N] TEXT...
int cmdFetch(Context& ctx);        // fetch [--http] ADDRESS
int cmdSuggest(Context& ctx);      // suggest TEXT
int cmdParse(Context& ctx);        // parse yp|pages|zz|cc|sp58|sphuoche|sphuochepiao FILE
int cmdYp(Context& ctx);           // yp FROM TO DATE [TRAIN] [--classes LETTERS] [--with-seats [N]] ...
int cmdLonger(Context& ctx);       // longer FROM TO DATE TRAIN [--pairs N] [--shorter]
int cmdTransfer(Context& ctx);     // transfer FROM TO DATE [--via STATION]... [--min-change M] ...
int cmdWatch(Context& ctx);        // watch FROM TO DATE [--train T]... [--seats LIST] ... [--once]
int cmdWatches(Context& ctx);      // watches list|add|remove|pause|resume|run ...
int cmdZz(Context& ctx);           // zz FROM TO
int cmdCc(Context& ctx);           // cc TRAIN
int cmdResale(Context& ctx);       // resale [--from S] [--to S] [--train T] [--date D] [--seat CHOICE] ...
int cmdUpdateParse(Context& ctx);  // update-parse FILE
int cmdUpdateCheck(Context& ctx);  // update-check
int cmdNotifyTest(Context& ctx);   // notify-test [NAME]...
int cmdHistory(Context& ctx);      // history seats|posts|alerts|prune|stats ...

}  // namespace corvaly::cli
