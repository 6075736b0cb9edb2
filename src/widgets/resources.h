// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of the windows live in a resource of this static library; it
// must be registered once before the first window is built.

namespace corvaly {

void initUiResources();

}  // namespace corvaly
