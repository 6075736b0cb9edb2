// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A site whose pages name their own host (links to its stations, say) marks
// it in its description as {host} (or {host.tail}, without its first
// character); the host the settings give is filled in before a page is read.

#include <string_view>

#include "sites/site_description.h"

namespace corvaly {

// `site` with every {host} and {host.tail} in its markers and step texts
// filled in from `host`.
SiteDescription bindSiteHost(const SiteDescription& site, std::string_view host);

}  // namespace corvaly
