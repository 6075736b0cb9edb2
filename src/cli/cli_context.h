// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every command of corvaly-cli gets: its arguments (UTF-8, as typed),
// the settings, the clock, the engine with the one scheduler of automatic
// fetching, and the output form.

#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/settings.h"
#include "fetch/fetch_scheduler.h"
#include "session/engine.h"

namespace corvaly::cli {

// Exit codes: 0 success (also with no rows), 1 a fetch failed (or the watch
// list could not be written), 2 bad usage or input the program refuses, 3 a
// watch ended without a hit, 4 watch --once hit but its alert did not reach
// every alert channel. History that could not be written is said on
// stderr and leaves the status alone: a script that acts on a watch's hit
// must still see it.
enum Exit : int { kOk = 0, kFetchFailed = 1, kRefused = 2, kNoHits = 3, kAlertNotSent = 4 };

struct Context {
  std::vector<std::string> args;  // after the command name
  Settings settings;
  Clock clock;
  std::unique_ptr<Engine> engine;       // of these settings and this clock
  FetchScheduler* scheduler = nullptr;  // the engine's
  bool json = false;
};

// Thrown for bad usage; main prints the message and exits 2.
struct UsageError {
  std::string message;
};

}  // namespace corvaly::cli
