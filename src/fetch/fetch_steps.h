// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A worker's fetch-and-cut steps, run as every worker runs them, keeping the
// kind of a failure beside its detail.

#include <new>
#include <string>

#include "core/hand_over.h"
#include "fetch/fetch_failure.h"

namespace corvaly {

// As runWorkerSteps; on a failure `failure` gets its kind: a FetchError's
// own, LocalFailure when memory ran out, NotRecognised for anything else
// (the cutting found a field it cannot read).
template <typename Steps>
bool runFetchSteps(FetchFailure& failure, std::string& error, Steps&& steps) {
  return runWorkerSteps(error, [&] {
    try {
      steps();
    } catch (const FetchError& e) {
      failure = e.failure();
      throw;
    } catch (const std::bad_alloc&) {
      failure = {FetchFailureKind::LocalFailure, 0};
      throw;
    } catch (...) {
      failure = {FetchFailureKind::NotRecognised, 0};
      throw;
    }
  });
}

}  // namespace corvaly
