// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/check_box.h"

#include <QSignalBlocker>

namespace corvaly {

// Relays toggled as changed, for clicks and for setChecked alike. Boxes made by addCheckedBox
// start checked without a signal.
CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {
  connect(this, &QAbstractButton::toggled, this, &CheckBox::changed);
}

void CheckBox::setCheckedQuietly(bool checked) {
  // Holds back toggled, and with it changed, until the function returns.
  const QSignalBlocker quiet(this);
  setChecked(checked);
}

CheckBox* addCheckedBox(QWidget* parent, const char* name, const char* utf8Caption, QRect geometry) {
  auto* box = new CheckBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setText(QString::fromUtf8(utf8Caption));
  box->setGeometry(geometry);
  box->setCheckedQuietly(true);
  return box;
}

}  // namespace corvaly
