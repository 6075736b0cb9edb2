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

SeatWatchDialog::SeatWatchDialog(const std::string& trainNo, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SeatWatchDialog"));
  setWindowTitle(QStringLiteral("有票提醒"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("%1 次列车有票时提醒：").arg(toQString(trainNo)), this));
  auto* row = new QHBoxLayout;
  for (const SeatClass& seat : kSeatClasses) {
    auto* box = new QCheckBox(QString::fromUtf8(seat.name), this);
    box->setObjectName(QStringLiteral("%1Box").arg(QLatin1String(seat.field)));
    box->setChecked(true);
    row->addWidget(box);
    boxes_.push_back(box);
  }
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("开始提醒"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Nothing ticked, nothing to watch.
  for (QCheckBox* box : boxes_)
    connect(box, &QCheckBox::toggled, this,
            [this, ok = buttons->button(QDialogButtonBox::Ok)] { ok->setEnabled(!seatClasses().empty()); });
}

std::vector<int> SeatWatchDialog::seatClasses() const {
  std::vector<int> ticked;
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (boxes_[i]->isChecked()) ticked.push_back(static_cast<int>(i));
  return ticked;
}

}  // namespace corvaly
