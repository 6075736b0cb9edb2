// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures kept as vector drawings and rendered at the size they are shown,
// each described by its drawing's title. An index out of range gives no
// picture and no description.

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QSvgRenderer;

namespace corvaly {

class PictureList {
 public:
  explicit PictureList(const QStringList& resources);
  ~PictureList();
  PictureList(const PictureList&) = delete;
  PictureList& operator=(const PictureList&) = delete;

  int count() const { return static_cast<int>(renderers_.size()); }
  // A null pixmap when index is out of range.
  QPixmap picture(int index, QSize size, qreal devicePixelRatio = 1.0) const;
  // What the picture shows, for screen readers; empty when out of range.
  QString description(int index) const;

 private:
  std::vector<std::unique_ptr<QSvgRenderer>> renderers_;
  QStringList descriptions_;
};

// Renders one vector drawing from the resources.
QPixmap renderPicture(const QString& resource, QSize size, qreal devicePixelRatio = 1.0);

}  // namespace corvaly
