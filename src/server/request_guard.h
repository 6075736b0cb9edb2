// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a request that changes something may: its Origin, when it names
// one, must be the server's own, and it must carry its session's CSRF
// token. A browser on another site can then neither send a change with the
// user's cookie nor read the token to forge one.

#include <string_view>

namespace corvaly {

// `host` is the request's Host header ("host" or "host:port"). An Origin
// of "null" (a sandboxed or file page) is another site. A request without
// Origin (a script, an old browser) is judged by its token alone.
bool originIsOwn(std::string_view origin, std::string_view host);

enum class ChangeRefusal { None, ForeignOrigin, MissingToken, WrongToken };

ChangeRefusal judgeChange(std::string_view origin, std::string_view host, std::string_view sentToken,
                          std::string_view sessionToken);

}  // namespace corvaly
