// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/web_page_opener.h"

#include <QDesktopServices>

namespace corvaly {

// Vets an address before a replaceable opener receives it; the desktop's own opener is the default
// choice.
UrlOpener desktopUrlOpener() {
  return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool openWebPage(const std::string& address, const UrlOpener& open) {
  // Strict mode refuses malformed text that the default tolerant mode would repair.
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
  if (!url.isValid() || !web || url.host().isEmpty()) return false;
  return open(url);
}

}  // namespace corvaly
