// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Result pages of the stand-in timetable site, also built directly by the
// tests and the benchmark. Names and numbers go in as UTF-8; the pages come
// out as GBK, with every link to the site on `host` ("127.0.0.1:PORT").

#include <string>
#include <string_view>
#include <vector>

#include "pages/demo_trains.h"

namespace corvaly::demo {

// Station-to-station result for the demo trains between two stations or
// cities; the site's empty result page when none runs.
std::string timetableStationsPage(const std::string& host, std::string_view from, std::string_view to);

// The same page listing the given legs, `from` and `to` only labelling it.
std::string timetableStationsPage(const std::string& host, std::string_view from, std::string_view to,
                                  const std::vector<DemoLeg>& legs);

// By-train result: every stop of the train; the empty result page for an
// unknown number.
std::string timetableTrainPage(const std::string& host, std::string_view trainNo);

// The value of `key` in the query of a raw request target
// ("/path?a=%B1%B1&b=x"), percent-decoded to bytes, "+" read as a blank.
// Empty when the key is absent.
std::string rawQueryValue(std::string_view target, std::string_view key);

}  // namespace corvaly::demo
