// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A check box whose change signal fires on every change of its state, also
// one made from code; setCheckedQuietly changes it without running handlers.

#include <QCheckBox>

namespace corvaly {

class CheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit CheckBox(QWidget* parent = nullptr);

  void setCheckedQuietly(bool checked);

 signals:
  void changed(bool checked);
};

// A new, checked box named `name`.
CheckBox* addCheckedBox(QWidget* parent, const char* name, const char* utf8Caption, QRect geometry);

}  // namespace corvaly
