// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string_view>

namespace corvaly::fuzz {
// Throws BrokenPromise when an accepted query string or body breaks a limit or reads back
// differently.
void checkRequest(std::string_view input);
}
