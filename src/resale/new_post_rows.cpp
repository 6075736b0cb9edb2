// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/new_post_rows.h"

#include <QJsonObject>

#include "core/gbk.h"

namespace corvaly {

QJsonArray newPostRows(const ResaleCollection& collection, const ResaleRedraw& redraw) {
  QJsonArray rows;
  for (const ResaleGridRow& row : redraw.rows) {
    if (!row.firstShown) continue;
    const std::optional<ResalePost> record = collection.record(row.key);
    if (!record) continue;
    QJsonObject fields;
    for (std::size_t i = 0; i < kResaleColumns.size(); ++i)
      fields.insert(QLatin1String(kResaleColumns[i].name), toQString(row.cells[i]));
    fields.insert(QStringLiteral("postURL"), toQString(record->postURL));
    fields.insert(QStringLiteral("sourceName"), toQString(record->sourceName));
    rows.append(fields);
  }
  return rows;
}

}  // namespace corvaly
