// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history as the commands that fetch keep it: a writer when the
// settings name a file, its troubles on stderr, and what is queued written
// before the command returns.

#include <memory>

#include "cli/cli_context.h"
#include "history/history_writer.h"

namespace corvaly::cli {

class HistoryKeeping {
 public:
  explicit HistoryKeeping(const Context& ctx);
  ~HistoryKeeping();  // writes what is queued, says what went wrong
  HistoryKeeping(const HistoryKeeping&) = delete;
  HistoryKeeping& operator=(const HistoryKeeping&) = delete;

  // None when no history is kept.
  HistoryWriter* writer() const { return writer_.get(); }

 private:
  std::unique_ptr<HistoryWriter> writer_;
};

}  // namespace corvaly::cli
