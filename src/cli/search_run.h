// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What longer and transfer share: the sites and the scheduler a search asks
// through, and running it to its end on the command's event loop.

#include <QEventLoop>
#include <QString>
#include <chrono>
#include <memory>

#include "cli/cli_context.h"
#include "cli/output.h"
#include "remaining/paced_queries.h"

namespace corvaly::cli {

inline PacedQuerySites searchSites(Context& ctx) {
  return {ctx.settings.remainingTicketHost,
          ctx.settings.timetableHost,
          ctx.settings.fetchLimits,
          std::make_shared<SharedState>(),
          ctx.scheduler,
          std::make_shared<TrainStopsBook>()};
}

// Starts the search and returns once it has finished: what it said then.
// Its workers have all ended by the return.
template <typename Search>
QString runSearch(Search& search, const SharedStatePtr& shared) {
  QEventLoop loop;
  bool ended = false;
  QString problem;
  QObject::connect(&search, &Search::finished, &loop, [&](const QString& said) {
    ended = true;
    problem = said;
    loop.quit();
  });
  search.start();
  if (!ended) loop.exec();
  finishLeaving(*shared->leaving, std::chrono::seconds(5));
  return problem;
}

// "3 of 10 queries done", said as each query ends.
template <typename Search>
void reportSearchProgress(const Search& search) {
  QObject::connect(&search, &Search::progressed, [](int finished, int planned) {
    printMessage(std::to_string(finished) + " of " + std::to_string(planned) + " queries done");
  });
}

}  // namespace corvaly::cli
