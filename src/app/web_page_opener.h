// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands a web page to the desktop's browser. Only an http or https address
// with a host ever goes: the desktop would open any other kind of address
// with whatever program claims it.

#include <QUrl>
#include <functional>
#include <string>

namespace corvaly {

using UrlOpener = std::function<bool(const QUrl&)>;

// QDesktopServices::openUrl.
UrlOpener desktopUrlOpener();

// Opens the address through `open`; false, and nothing handed over, for
// anything but a well-formed web address.
bool openWebPage(const std::string& address, const UrlOpener& open);

}  // namespace corvaly
