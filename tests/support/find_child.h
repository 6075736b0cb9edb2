// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window tests reach components by objectName, as the user's tools would.

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace corvaly::test {

// The descendant of root named `name`; a missing one ends the test program
// with its name rather than a null dereference later.
template <typename T>
T* child(const QObject& root, const char* name) {
  T* found = root.findChild<T*>(QLatin1String(name));
  if (!found) qFatal("no %s named %s", T::staticMetaObject.className(), name);
  return found;
}

}  // namespace corvaly::test
