// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Without a settings file the program asks the bundled demo sites, which run
// as a command of their own (corvaly-demo-sites). A start without them would
// only show connection failures later, so the window says at once what to
// start.

namespace corvaly {

class MainWindow;

// Knocks at the remaining-ticket demo site; when nothing answers within two
// seconds, the status overlay names the command. Only for the built-in
// settings: a user's own hosts are never second-guessed.
void hintWhenDemoSitesAreDown(MainWindow& form);

}  // namespace corvaly
