// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Components carry their layout name as objectName, so that code and tests
// find them by it.

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QString>

namespace corvaly {

template <typename T>
T* named(T* object, const char* name) {
  object->setObjectName(QLatin1String(name));
  return object;
}

inline QAction* addMenuItem(QMenu* menu, const char* name, const char* utf8Caption) {
  return named(menu->addAction(QString::fromUtf8(utf8Caption)), name);
}

}  // namespace corvaly
