// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The integer that every visual object carries for its owner's use.

#include <QObject>
#include <QVariant>

namespace corvaly {

inline int tagOf(const QObject* object) { return object->property("Tag").toInt(); }
inline void setTag(QObject* object, int tag) { object->setProperty("Tag", tag); }

}  // namespace corvaly
