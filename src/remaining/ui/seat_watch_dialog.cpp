/*
 * Offers one ticked check box for each seat class that soldSeatClasses finds in a train's row, and
 * reports which are still ticked. The pairs in boxes_ tie a box to its class, and the OK button
 * follows the same seatClasses() answer.
 */
#include "remaining/ui/seat_watch_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/gbk.h"
#include "remaining/seat_watch_rules.h"

namespace corvaly {

SeatWatchDialog::SeatWatchDialog(const RemainingTicketRow& row, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SeatWatchDialog"));
  setWindowTitle(QStringLiteral("有票提醒"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("%1 次列车有票时提醒：").arg(toQString(row.trainNo)), this));
  auto* classes = new QHBoxLayout;
  // c indexes kSeatClasses and is stored beside its box, since box positions need not match: for
  // classes 0 and 2, the second box reports 2, not 1.
  for (const int c : soldSeatClasses(row)) {
    const SeatClass& seat = kSeatClasses[c];
    auto* box = new QCheckBox(QString::fromUtf8(seat.name), this);
    box->setObjectName(QStringLiteral("%1Box").arg(QLatin1String(seat.field)));
    box->setChecked(true);
    classes->addWidget(box);
    boxes_.emplace_back(c, box);
  }
  layout->addLayout(classes);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("开始提醒"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Nothing ticked, or nothing sold, nothing to watch.
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  // The boxes were ticked before their toggled signals were connected, so the button's first state
  // is set here.
  ok->setEnabled(!boxes_.empty());
  for (const auto& [seatClass, box] : boxes_)
    connect(box, &QCheckBox::toggled, this, [this, ok] { ok->setEnabled(!seatClasses().empty()); });
}

std::vector<int> SeatWatchDialog::seatClasses() const {
  std::vector<int> ticked;
  // Keeps the order of soldSeatClasses; empty when nothing is ticked.
  for (const auto& [seatClass, box] : boxes_)
    if (box->isChecked()) ticked.push_back(seatClass);
  return ticked;
}

}  // namespace corvaly
