// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows an alert of new posts carries: the grid's columns of each post a
// redraw showed for the first time, with its address and its board. The
// 搜票 view and the saved searches alert with the same rows.

#include <QJsonArray>

#include "resale/resale_collection.h"

namespace corvaly {

QJsonArray newPostRows(const ResaleCollection& collection, const ResaleRedraw& redraw);

}  // namespace corvaly
