// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own site descriptions, compiled in from data/sites/ (and
// installed in share/corvaly/sites/ for the user to read and copy).

#include <span>
#include <string_view>

namespace corvaly {

struct BuiltInSite {
  std::string_view file;  // its name in data/sites/
  std::string_view text;  // YAML, UTF-8
};

std::span<const BuiltInSite> builtInSites();

}  // namespace corvaly
