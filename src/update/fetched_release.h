// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which release was fetched last, so that a start does not offer it again.
// A small JSON file in the user's state folder; a missing or damaged file
// counts as no release fetched.

#include <QString>
#include <cstdint>

#include "update/update_check.h"

namespace corvaly {

// $XDG_STATE_HOME/corvaly/fetched-release.json; ~/.local/state when the
// variable is unset, empty or not an absolute path.
QString fetchedReleaseStateFile();

// The versionDate remembered in stateFile; 0 when there is none.
std::int64_t fetchedVersionDate(const QString& stateFile);

// Remembers release, saved as savedFile, replacing the file whole; false
// when it could not be written.
bool rememberFetchedRelease(const QString& stateFile, const ReleaseDescription& release,
                            const QString& savedFile);

}  // namespace corvaly
