/*
 * Draws SVG resources into pixmaps of a requested size. A list parses its resources once, in the
 * constructor, and draws from those renderers by index, while renderPicture builds a renderer for
 * a single call; both end in render().
 */
#include "app/ui/picture_list.h"

#include <QPainter>
#include <QSvgRenderer>

namespace corvaly {

namespace {

QPixmap render(QSvgRenderer& renderer, QSize size, qreal devicePixelRatio) {
  // Size 16 at ratio 2 gives 32 device pixels a side, still painted as a 16-wide rectangle.
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // A new pixmap's contents are undefined until filled.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return pixmap;
}

}  // namespace

PictureList::PictureList(const QStringList& resources) {
  for (const QString& resource : resources) renderers_.push_back(std::make_unique<QSvgRenderer>(resource));
}

PictureList::~PictureList() = default;

QPixmap PictureList::picture(int index, QSize size, qreal devicePixelRatio) const {
  if (index < 0 || index >= count()) return {};
  return render(*renderers_[static_cast<size_t>(index)], size, devicePixelRatio);
}

QPixmap renderPicture(const QString& resource, QSize size, qreal devicePixelRatio) {
  QSvgRenderer renderer(resource);
  return render(renderer, size, devicePixelRatio);
}

}  // namespace corvaly
