// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run of `watch` and `watches run`: the watches' passes until SIGINT or
// SIGTERM, one line per hit as it happens, the alerts, and what the passes
// say on stderr.

#include <QJsonObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "watch/saved_search_list.h"
#include "watch/saved_watch.h"

namespace corvaly::cli {

struct WatchSessionForm {
  bool once = false;        // the first hit ends the run
  bool nameFirst = false;   // each hit begins with its watch's name
  QString followFile = {};  // the watch list to follow while it changes, and run alone; empty: none
};

// With a list followed, its saved searches run too and their new posts
// count as hits. 0 after hits, kNoHits without; ends by itself when every day has passed.
// With `once`, kAlertNotSent when the hit's alert failed to reach a channel.
int runWatchSession(Context& ctx, const std::vector<SavedWatch>& watches, const WatchSessionForm& form);

// The saved searches of the list file at `path`, opened in the engine to
// run beside its watches: the file's faults are said, and once for each
// program found running them, that this one waits for it. Each new post,
// as its alert carries it, is handed to `told` with its search's name (GBK).
SavedSearchList& openSearchesBeside(Context& ctx, const QString& path,
                                    std::function<void(const std::string& name, const QJsonObject& row)> told);

// A new post on one line of the log: its fields that have a value (UTF-8).
std::string postLine(const QJsonObject& row);

}  // namespace corvaly::cli
