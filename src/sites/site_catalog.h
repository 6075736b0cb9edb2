// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which description of a site is in effect: a file of the user's with the
// same id wins over the program's own, so that a fix needs no release; a
// file of the user's that does not load is reported and the program's own
// description used.

#include <string>
#include <string_view>
#include <vector>

#include "sites/site_description.h"

namespace corvaly {

// $XDG_CONFIG_HOME/corvaly/sites (UTF-8 path); empty when there is no such place.
std::string userSitesFolder();

// The program's own description of `id`, or nullptr for an id it has none of.
SiteDescriptionPtr builtInSite(std::string_view id);

struct SiteChoice {
  SiteDescriptionPtr site;  // never null for an id the program knows
  // What is wrong with the user's file for this id (UTF-8, "FILE:LINE:COLUMN:
  // what" and that the program's own is used); empty when nothing is.
  std::string problem;
};

// The description of `id` in effect, the user's files read from `folder`.
SiteChoice chooseSite(std::string_view id, const std::string& folder);
// The same from userSitesFolder().
SiteChoice chooseSite(std::string_view id);

// Every site in effect, by id: the program's own, each replaced by the
// user's file of its id in `folder`, and those only the user describes.
std::vector<SiteChoice> sitesInEffect(const std::string& folder);

}  // namespace corvaly
