// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/picture_list.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace corvaly {

namespace {

// Loads each drawing once into a renderer and reads its title in the same pass, so that one index
// serves both renderers_ and descriptions_. Nothing rendered is cached: each request paints a new
// pixmap at the size asked for. The free function renderPicture takes the same path with a
// renderer that lives only for the call.
QPixmap render(QSvgRenderer& renderer, QSize size, qreal devicePixelRatio) {
  // Allocated in device pixels: 16x16 at ratio 2.0 gives 32x32. Once the ratio is set the painter
  // counts in logical units, so the 16x16 target below fills it.
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // A new pixmap starts with undefined contents, and the drawing covers only its own shapes.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return pixmap;
}

// The <title> of the drawing's root element; empty when it has none.
QString titleOf(const QString& resource) {
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&file);
  if (!xml.readNextStartElement()) return {};
  while (xml.readNextStartElement()) {
    if (xml.name() == QLatin1String("title")) return xml.readElementText().trimmed();
    // Steps over the whole subtree, so that only a direct child of the root counts and a title
    // nested in a group is passed by.
    xml.skipCurrentElement();
  }
  return {};
}

}  // namespace

PictureList::PictureList(const QStringList& resources) {
  for (const QString& resource : resources) {
    renderers_.push_back(std::make_unique<QSvgRenderer>(resource));
    descriptions_.push_back(titleOf(resource));
  }
}

// Defined here, where QSvgRenderer is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
PictureList::~PictureList() = default;

QPixmap PictureList::picture(int index, QSize size, qreal devicePixelRatio) const {
  if (index < 0 || index >= count()) return {};
  return render(*renderers_[static_cast<size_t>(index)], size, devicePixelRatio);
}

QString PictureList::description(int index) const { return descriptions_.value(index); }

QPixmap renderPicture(const QString& resource, QSize size, qreal devicePixelRatio) {
  QSvgRenderer renderer(resource);
  return render(renderer, size, devicePixelRatio);
}

}  // namespace corvaly
