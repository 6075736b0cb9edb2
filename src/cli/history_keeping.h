// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history as the commands that fetch keep it: the engine's writer when
// the settings name a file, its troubles on stderr, and what is queued
// written before the command returns, or said plainly what was not.

#include "cli/cli_context.h"
#include "history/history_writer.h"

namespace corvaly::cli {

class HistoryKeeping {
 public:
  explicit HistoryKeeping(const Context& ctx);
  ~HistoryKeeping();  // finishes, for a command that returns early
  HistoryKeeping(const HistoryKeeping&) = delete;
  HistoryKeeping& operator=(const HistoryKeeping&) = delete;

  // None when no history is kept.
  HistoryWriter* writer() const { return engine_.history(); }

  // Writes what is queued, within a few seconds, and says on stderr what
  // could not be written. Returns the command's `status` unchanged.
  int finish(int status);

 private:
  Engine& engine_;
  bool finished_ = false;
};

}  // namespace corvaly::cli
