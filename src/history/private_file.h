// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history tells where and when its user travels: a file it makes, and
// the folders on the way to it, are for that user alone.

#include <QString>

namespace corvaly {

// Makes the missing folders of `path` (0700) and the file itself, empty
// (0600), when it is not there yet; what exists is left as it is. SQLite
// gives the file's log and index the file's own mode.
void makePrivateFile(const QString& path);

}  // namespace corvaly
