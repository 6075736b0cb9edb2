// SPDX-License-Identifier: GPL-3.0-or-later
#include <QJsonObject>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "watch/sale_opening.h"

namespace corvaly::cli {

namespace {

CommandSyntax syntax() {
  return {"sale-date",
          {{.name = "--days", .kind = ValueKind::WholeNumber, .least = 1, .unit = "days", .value = "N"}},
          {{.name = "DATE", .kind = ValueKind::Date}},
          "the day DATE goes on sale (railway time), N days\n"
          "ahead with the opening day counted (default\n"
          "presaleDays), and the days left until then (0: on\n"
          "sale today or before)"};
}

}  // namespace

int cmdSaleDate(Context& ctx) {
  const ReadArguments args = readArguments(syntax(), ctx.args);
  const QDate day = QDate::fromString(QString::fromStdString(args.words()[0]), QStringLiteral("yyyy-MM-dd"));
  const int presaleDays = args.number("--days").value_or(ctx.settings.presaleDays);
  if (day < ctx.clock.today()) {
    printMessage("DATE has passed: give today or a later day");
    return kRefused;
  }
  // The day itself, whatever the time of the opening: that is the station's.
  const QDate opens = saleOpening(day, presaleDays, 0).toTimeZone(railwayZone()).date();
  const qint64 daysLeft = std::max<qint64>(0, ctx.clock.today().daysTo(opens));
  RecordPrinter printer(ctx, {"date", "saleDate", "daysLeft"});
  printer.print({args.words()[0], opens.toString(QStringLiteral("yyyy-MM-dd")).toStdString(),
                 std::to_string(daysLeft)},
                QJsonObject{{"daysLeft", daysLeft}});
  return kOk;
}

const Command kSaleDateCommand{"sale-date", cmdSaleDate, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
