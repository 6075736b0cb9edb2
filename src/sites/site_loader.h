// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a site description from its YAML text. Every member and step is
// one the program knows: a typo is refused with where it stands, never read
// as absent.

#include <stdexcept>
#include <string>
#include <string_view>

#include "sites/site_description.h"

namespace corvaly {

// "FILE:LINE:COLUMN: what is wrong" (lines and columns from 1).
class SiteLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The description in `yamlText`; `file` names it in errors and becomes its
// source. Throws SiteLoadError for anything it cannot take: text that is no
// YAML, an unknown member or step, a missing member, a key field without a
// check, a format newer than kSiteFormat.
SiteDescription loadSiteDescription(std::string_view yamlText, const std::string& file);

}  // namespace corvaly
