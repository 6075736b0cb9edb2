// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/request_guard.h"

#include "fetch/ascii_case.h"
#include "server/login_secrets.h"

namespace corvaly {

bool originIsOwn(std::string_view origin, std::string_view host) {
  if (origin.empty()) return true;
  // TLS ends at a proxy in front of the server, so the page may be https
  // while this side speaks http: either scheme names the same server.
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (startsWithNoCase(origin, scheme))
      return !host.empty() && equalsNoCase(origin.substr(scheme.size()), host);
  }
  return false;
}

ChangeRefusal judgeChange(std::string_view origin, std::string_view host, std::string_view sentToken,
                          std::string_view sessionToken) {
  if (!originIsOwn(origin, host)) return ChangeRefusal::ForeignOrigin;
  if (sentToken.empty()) return ChangeRefusal::MissingToken;
  if (!sameSecret(sentToken, sessionToken)) return ChangeRefusal::WrongToken;
  return ChangeRefusal::None;
}

}  // namespace corvaly
