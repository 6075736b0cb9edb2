// SPDX-License-Identifier: GPL-3.0-or-later
// corvaly-demo-sites: stand-ins for the outside sites, for development and
// demonstration only. They serve invented data in the page layout that the
// program reads; they are not the real sites and hold no real timetables.
//
// One port per site on 127.0.0.1, at the ports of the built-in settings:
// port base + the site's offset (see core/settings.h).

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/settings.h"
#include "pages/demo_faults.h"
#include "core/version.h"
#include "pages/demo_sites.h"
#include "port_holder.h"

using namespace corvaly;

namespace {

// Reads the command line, then runs one HTTP server for each entry of kSites, all on 127.0.0.1.
// For each site main registers the pages, adds the faults and, if asked, the request log, and then
// binds the port, which is the port base plus the site's enum value. Threads start only after all
// ports are bound, so one that cannot be opened ends the program before any request is answered.
// Main then waits for the threads. The exit code is 1 for a port that could not be opened and 2
// for a bad command line.
struct Site {
  DemoSite site;
  const char* name;
  void (*registerOn)(httplib::Server&, const demo::DemoOptions&);
};

// The order here is only the order of starting; the port follows from the DemoSite value. The
// names appear in the start-up lines, the request log and the port error.
const Site kSites[] = {
    {DemoSite::Home, "home page", demo::registerHomeSite},
    {DemoSite::RemainingTicket, "remaining tickets", demo::registerRemainingSite},
    {DemoSite::Timetable, "timetable", demo::registerTimetableSite},
    {DemoSite::Resale58, "transfer board 1", demo::registerResale58Site},
    {DemoSite::Huoche, "transfer board 2", demo::registerHuocheSite},
    {DemoSite::Huochepiao, "transfer board 3", demo::registerHuochepiaoSite},
    {DemoSite::Update, "update server", demo::registerUpdateSite},
};

// Address reuse lets the sites start again at once after a previous run,
// past its closed connections. Unlike the library's default (port reuse), it
// does not let a second instance share the ports with a running one.
void reuseAddress(int socket) {
  const int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Why `port` could not be opened, and what to do about it.
void reportUnopenedPort(int port, const char* site, int bindError) {
  std::cerr << "corvaly-demo-sites: port " << port << " (" << site << ")";
  // Only a port in use has a holder to look for. If none is found, the message simply ends at "is
  // taken".
  if (bindError == EADDRINUSE) {
    std::cerr << " is taken";
    if (const auto holder = demo::findPortHolder(port))
      std::cerr << " by " << holder->command << " (pid " << holder->pid << ")";
  } else {
    // An error of 0 means that no cause is known, so none is printed.
    std::cerr << " cannot be opened" << (bindError != 0 ? std::string(": ") + std::strerror(bindError) : "");
  }
  std::cerr << "\ncorvaly-demo-sites: choose other ports with --port-base N (the sites take N to N+"
            << static_cast<int>(DemoSite::Update) << ")\n";
}

// Shared by the help text and the usage error, so that the two agree. The later lines are indented
// by seven spaces, the length of "Usage: ".
const char* const kOptionsSynopsis =
    "[--port-base N] [--latency MS] [--announce-update] [--seat-churn SECONDS]\n"
    "       [--faults RATE [--faults-seed N]] [--refuse-remaining STATUS [--refuse-for SECONDS]]\n"
    "       [--log-requests]";

// Also the text of the manual page, which help2man makes from it.
void printHelp() {
  // The offsets in the text are written out by hand and must follow the DemoSite values, whereas
  // the default port is inserted from the settings.
  std::cout << "Usage: corvaly-demo-sites " << kOptionsSynopsis
            << "\n"
               "\n"
               "Serves stand-ins for the outside sites that Corvaly reads, on 127.0.0.1, one\n"
               "port per site from the port base: home page +0, remaining tickets +1,\n"
               "timetable +2, the three transfer boards +3, +4 and +5, update server +6.\n"
               "They serve invented data in the layout of the real pages and are for\n"
               "development and demonstration only. Corvaly's built-in settings point at\n"
               "them. They run until interrupted.\n"
               "\n"
               "Options:\n"
               "  --port-base N          the first port ("
            << Settings::kDemoPortBase
            << ")\n"
               "  --latency MS           every answer waits MS milliseconds\n"
               "  --announce-update      the update server offers a newer release\n"
               "  --seat-churn SECONDS   the remaining-ticket site deals its seat counts\n"
               "                         anew every SECONDS\n"
               "  --faults RATE          each answer misbehaves with chance RATE (0 to 1):\n"
               "                         errors, closed or stalled connections, short,\n"
               "                         slow, garbled or huge bodies, late answers\n"
               "  --faults-seed N        the seed of those draws (the same faults again)\n"
               "  --refuse-remaining STATUS\n"
               "                         the remaining-ticket site answers every request\n"
               "                         with STATUS (e.g. 429), as a site that limits\n"
               "                         its callers does\n"
               "  --refuse-for SECONDS   only for the first SECONDS after the start\n"
               "  --log-requests         a line for each request answered: time, site,\n"
               "                         status and target\n"
               "  --help                 show this text\n"
               "  --version              show the version\n";
}

// One line per request answered, so that its pace can be read off.
void logRequestsOf(httplib::Server& server, const char* site) {
  // Being static, this one lock serves the loggers of all the sites, which run on the servers' own
  // threads and write to the same stream. Without it, parts of two lines could mix.
  static std::mutex outputLock;
  server.set_logger([site](const httplib::Request& req, const httplib::Response& res) {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // The variant that fills a caller's buffer, as several threads may be formatting a time at
    // once.
    localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    const std::lock_guard<std::mutex> lock(outputLock);
    // std::endl flushes, so each line shows at once even when the output goes to a pipe or a file.
    std::cout << when << '\t' << site << '\t' << res.status << '\t' << req.target << std::endl;
  });
}

// Returns the exit code, so that main can leave with "return usage()".
int usage() {
  std::cerr << "usage: corvaly-demo-sites " << kOptionsSynopsis << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int portBase = Settings::kDemoPortBase;
  int latencyMs = 0;
  bool announceUpdate = false;
  int seatChurnSeconds = 0;
  demo::DemoFaultOptions faults;
  int refuseStatus = 0;
  int refuseSeconds = 0;
  bool logRequests = false;
  // An option that takes a value matches only if another argument follows; "--latency" in last
  // place falls through to the usage error. The ++i steps over the value so that it is not read as
  // an option. --help and --version act at once, before the remaining arguments are looked at.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      printHelp();
      return 0;
    } else if (arg == "--version") {
      std::cout << "corvaly-demo-sites " << kVersionText << '\n';
      return 0;
    } else if (arg == "--port-base" && i + 1 < argc)
      portBase = std::atoi(argv[++i]);
    else if (arg == "--latency" && i + 1 < argc)
      latencyMs = std::atoi(argv[++i]);
    else if (arg == "--announce-update")
      announceUpdate = true;
    else if (arg == "--seat-churn" && i + 1 < argc)
      seatChurnSeconds = std::atoi(argv[++i]);
    else if (arg == "--faults" && i + 1 < argc)
      faults.rate = std::atof(argv[++i]);
    else if (arg == "--faults-seed" && i + 1 < argc)
      faults.seed = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--refuse-remaining" && i + 1 < argc)
      refuseStatus = std::atoi(argv[++i]);
    else if (arg == "--refuse-for" && i + 1 < argc)
      refuseSeconds = std::atoi(argv[++i]);
    else if (arg == "--log-requests")
      logRequests = true;
    else
      return usage();
  }
  // The limit of 65000 leaves room for the offsets added to the base. A base that is not a number
  // becomes 0 through atoi and is rejected here. A refusal status of 0 means no refusal, so only
  // other values must lie in 400 to 599.
  if (portBase <= 0 || portBase > 65000 || latencyMs < 0 || seatChurnSeconds < 0 || faults.rate < 0 ||
      faults.rate > 1 || (refuseStatus != 0 && (refuseStatus < 400 || refuseStatus > 599)) || refuseSeconds < 0)
    return usage();

  // Owns the servers until the threads are joined. They are held by pointer, so each keeps its
  // address while the vector grows.
  std::vector<std::unique_ptr<httplib::Server>> servers;
  for (const Site& s : kSites) {
    const int port = portBase + static_cast<int>(s.site);
    auto server = std::make_unique<httplib::Server>();
    demo::DemoOptions options;
    options.latencyMs = latencyMs;
    options.host = "127.0.0.1:" + std::to_string(port);
    options.announceUpdate = announceUpdate;
    options.seatChurnSeconds = seatChurnSeconds;
    s.registerOn(*server, options);
    // Each site draws its own faults, the same ones for the same seed.
    demo::DemoFaultOptions siteFaults{faults.rate, faults.seed + static_cast<std::uint64_t>(s.site)};
    // The refusal options apply to this site alone; the others keep the default of 0, which means
    // none.
    if (s.site == DemoSite::RemainingTicket) {
      siteFaults.refuseStatus = refuseStatus;
      siteFaults.refuseSeconds = refuseSeconds;
    }
    demo::addDemoFaults(*server, siteFaults);
    if (logRequests) logRequestsOf(*server, s.name);
    // Has to be set before the bind, since the option takes effect only on a socket that is not
    // bound yet.
    server->set_socket_options(reuseAddress);
    // Cleared so that a failure that sets no errno is not reported with the cause of some earlier
    // call.
    errno = 0;
    if (!server->bind_to_port("127.0.0.1", port)) {
      reportUnopenedPort(port, s.name, errno);
      return 1;
    }
    std::cout << "http://" << options.host << "/  " << s.name << std::endl;
    servers.push_back(std::move(server));
  }

  std::vector<std::thread> threads;
  // listen_after_bind blocks while its server runs, hence one thread per site. The captured
  // reference stays valid because the vector no longer changes and outlives the threads, which are
  // joined below.
  for (auto& server : servers) threads.emplace_back([&server] { server->listen_after_bind(); });
  for (auto& t : threads) t.join();
  return 0;
}
