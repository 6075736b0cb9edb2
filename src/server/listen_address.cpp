// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/listen_address.h"

#include <QHostAddress>
#include <QString>
#include <charconv>

#include "fetch/ascii_case.h"

namespace corvaly {

// Splits a "host:port" text into its halves and tells whether a host means this machine alone. The
// last colon divides them, so "[::1]:80" gives the host "::1" and port 80. Numeric addresses are
// judged by QHostAddress, and no name is looked up.
std::optional<ListenAddress> readListenAddress(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  const std::string_view portText = text.substr(colon + 1);
  int port = 0;
  const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // The end check refuses trailing text such as "80x", which from_chars alone would read as 80.
  if (error != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535)
    return std::nullopt;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return std::nullopt;
    host = host.substr(1, host.size() - 2);
    if (QHostAddress(QString::fromLatin1(host.data(), qsizetype(host.size()))).protocol() !=
        QAbstractSocket::IPv6Protocol)
      return std::nullopt;
  } else if (host.find(':') != std::string_view::npos) {
    return std::nullopt;  // a v6 address needs its brackets, or its port is unclear
  }
  return ListenAddress{std::string(host), port};
}

bool isLoopbackOnly(const ListenAddress& address) {
  if (equalsNoCase(address.host, "localhost")) return true;
  const QHostAddress ip(QString::fromStdString(address.host));
  // A name other than localhost gives a null address and so counts as reaching the network.
  return !ip.isNull() && ip.isLoopback();
}

}  // namespace corvaly
