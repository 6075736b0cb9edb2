// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about_window.h"

#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "core/gbk.h"
#include "widgets/fonts.h"
#include "widgets/frameless_window.h"
#include "widgets/named.h"
#include "widgets/picture_list.h"
#include "widgets/resources.h"
#include "widgets/text_label.h"
#include "widgets/window_dragger.h"

namespace corvaly {

namespace {

// Builds the About dialog from widgets at fixed pixel positions and paints the panel behind them
// by hand. The constructor does nearly all the work: it sets up a frameless window with its own
// outline, places the labels, scroll area and buttons, then fills in the long texts once fonts and
// widths are known. The painting code draws the panel, header band and footer band from the same
// constants that place the widgets, so a changed size moves both together. The OK button closes
// the dialog, while the settings button only emits a signal for others to act on.
constexpr int kWidth = 455;
constexpr int kHeight = 561;
// Centred in the window: left (455 - 379) / 2 = 38 and top (561 - 501) / 2 = 30. QRect's right()
// and bottom() name the last pixel inside, here 416 and 530, hence the + 1 wherever the footer is
// measured from the bottom.
const QRect kPanel((kWidth - 379) / 2, (kHeight - 501) / 2, 379, 501);
constexpr int kHeaderHeight = 77;
constexpr int kFooterHeight = 38;
constexpr qreal kRadius = 6;
// Starts at the window's top edge, so 30 of the logo's 110 pixels rise above the panel.
const QRect kLogo(kPanel.left() + 4, 0, 110, 110);

// The widget owns its effect and holds one at a time, so a second call on the same widget replaces
// the first shadow.
void addShadow(QWidget* widget) {
  auto* shadow = new QGraphicsDropShadowEffect(widget);
  shadow->setBlurRadius(6);
  shadow->setOffset(2, 2);
  shadow->setColor(QColor(0, 0, 0, 110));
  widget->setGraphicsEffect(shadow);
}

// Returns the pointer with its own type, so creating, naming and placing a widget fits in one
// assignment to a member. The geometry is relative to the widget's parent.
template <typename W>
W* placed(W* widget, const char* name, QRect geometry) {
  named(widget, name)->setGeometry(geometry);
  return widget;
}

// The panel with the logo standing out above it.
QPainterPath outline() {
  QPainterPath panel;
  panel.addRoundedRect(QRectF(kPanel), kRadius, kRadius);
  QPainterPath logo;
  logo.addEllipse(QRectF(kLogo));
  // Uniting the shapes matters: two overlapping shapes in one path would, under the default
  // odd-even fill, leave a hole where the circle crosses the panel.
  return panel.united(logo);
}

}  // namespace

AboutWindow::AboutWindow(std::string_view gbkVersionText, const QString& settingsFile, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setUpFramelessWindow(*this, "AboutWindow", QStringLiteral("关于 Corvaly"), QSize(kWidth, kHeight),
                       WindowSizing::Fixed, outline());
  new WindowDragger(this);
  // Puts the dialog's centre on the owner's. This follows the set-up call, which is given the size
  // that rect() relies on. Without a visible owner the position is left alone.
  if (owner && owner->isVisible()) move(owner->geometry().center() - rect().center());

  logo = placed(new ImageBox(this), "logo", kLogo);
  logo->setPixmap(renderPicture(QStringLiteral(":/corvaly/logo.svg"), kLogo.size(), devicePixelRatioF()));
  logo->setAccessibleName(QStringLiteral("Corvaly"));

  nameLabel = placed(new TextLabel(this), "nameLabel", QRect(kLogo.right() + 12, kPanel.top() + 6, 190, 48));
  nameLabel->setText("Corvaly");
  nameLabel->setFont(calligraphyFont(30, true));
  // A changed copy of the label's own palette, so that the other colour roles stay as they were.
  QPalette blue = nameLabel->palette();
  blue.setColor(QPalette::WindowText, QColor(0x1B, 0x2F, 0x7A));
  nameLabel->setPalette(blue);
  addShadow(nameLabel);

  versionLabel = placed(new TextLabel(this), "versionLabel",
                        QRect(kPanel.right() - 150, kPanel.top() + kHeaderHeight - 34, 138, 30));
  versionLabel->setFont(uiFont(20));
  versionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  addShadow(versionLabel);

  // The two text areas share the free height of the panel evenly.
  const int gap = (kPanel.height() - kHeaderHeight - kFooterHeight - 173 - 144) / 3;
  // The gap works out as (501 - 77 - 38 - 173 - 144) / 3 = 23 pixels: above, between and below the
  // two text areas. The 348 pixel column starts at 38 + 15 = 53.
  const int left = kPanel.left() + (kPanel.width() - 348) / 2;
  const int textTop = kPanel.top() + kHeaderHeight + gap;
  featureText = placed(new TextLabel(this), "featureText", QRect(left, textTop, 348, 173));
  featureText->setFont(uiFont(12, true));
  featureText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  featureText->setWordWrap(true);

  disclaimerScroll =
      placed(new QScrollArea(this), "disclaimerScroll", QRect(left + 2, textTop + 173 + gap, 343, 144));
  disclaimerScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  disclaimerScroll->setFrameShape(QFrame::NoFrame);
  // A slim bar leaves the disclaimer its full width beside it.
  disclaimerScroll->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 10px; }"));
  disclaimerScroll->setAccessibleName(QStringLiteral("免责声明"));
  // Made without a parent, since setWidget below hands it to the scroll area. Its 333 pixels are
  // the area's 343 less the 10 of the scroll bar.
  disclaimerText = placed(new TextLabel, "disclaimerText", QRect(0, 0, 333, 500));
  disclaimerText->setFont(uiFont(12, true));
  disclaimerText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  disclaimerText->setWordWrap(true);
  disclaimerText->setAutoFillBackground(false);

  const int footerTop = kPanel.bottom() + 1 - kFooterHeight;
  // In the gap above the footer; a long path keeps its start and its file name.
  constexpr int kSettingsButtonWidth = 56;
  settingsLabel = placed(new TextLabel(this), "settingsLabel",
                         QRect(left, footerTop - gap, 348 - kSettingsButtonWidth - 4, gap));
  settingsLabel->setFont(uiFont(11));
  settingsLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  const QString settingsText =
      QStringLiteral("设置：") + (settingsFile.isEmpty() ? QStringLiteral("内置默认设置") : settingsFile);
  // The label's font and width must be set before this, as both decide where the path is cut. The
  // base class's setText takes a QString, while the label's own is given GBK text elsewhere here.
  // The tooltip and accessible name keep the whole path.
  settingsLabel->QLabel::setText(
      settingsLabel->fontMetrics().elidedText(settingsText, Qt::ElideMiddle, settingsLabel->width()));
  settingsLabel->setToolTip(settingsText);
  settingsLabel->setAccessibleName(settingsText);
  // Ends flush with the text column: 288 for the label, 4 between and 56 for the button make 348.
  settingsButton = placed(new QPushButton(QStringLiteral("设置"), this), "settingsButton",
                          QRect(left + 348 - kSettingsButtonWidth, footerTop - gap + (gap - 21) / 2,
                                kSettingsButtonWidth, 21));
  settingsButton->setToolTip(QStringLiteral("修改设置"));
  connect(settingsButton, &QAbstractButton::clicked, this, &AboutWindow::settingsRequested);
  freeUseNotice =
      placed(new TextLabel(this), "freeUseNotice", QRect(kPanel.left() + 12, footerTop, 260, kFooterHeight));
  freeUseNotice->setText(utf8ToGbk("本软件免费使用，仅供个人查询车票信息。"));
  QPalette grey = freeUseNotice->palette();
  grey.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
  freeUseNotice->setPalette(grey);

  okButton = placed(new QPushButton(QStringLiteral("确  定"), this), "okButton",
                    QRect(kPanel.right() - 10 - 60, footerTop + (kFooterHeight - 21) / 2, 60, 21));
  // Leaves out the blanks that only widen the caption.
  okButton->setAccessibleName(QStringLiteral("确定"));
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &AboutWindow::confirm);

  // FormCreate
  versionLabel->setText(gbkVersionText);
  featureText->QLabel::setText(withCleanFillers(toQString(aboutFeatureText())));
  disclaimerText->QLabel::setText(withCleanFillers(toQString(aboutDisclaimerText())));
  // Measured after font, word wrap and text are set, since the height depends on all three. The
  // label is at least 500 high and grows when the wrapped text needs more, so the end of the
  // disclaimer can be scrolled to.
  disclaimerText->resize(333, std::max(500, disclaimerText->heightForWidth(333)));
  disclaimerScroll->setWidget(disclaimerText);
  // Has to follow setWidget, which turns the widget's background filling on; otherwise the label
  // would cover the painted panel.
  disclaimerScroll->widget()->setAutoFillBackground(false);
  disclaimerScroll->viewport()->setAutoFillBackground(false);
}

void AboutWindow::confirm() { close(); }

// Paints from back to front: the slightly translucent panel, the header, then the footer.
void AboutWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xE0, 0xE0, 0xE0, 0xF3));
  painter.drawRoundedRect(QRectF(kPanel), kRadius, kRadius);

  // Header band: white with rounded top corners, orange fading out downwards.
  QPainterPath header;
  // Made 6 pixels taller than the band and then cut to it, so the lower rounded corners fall away
  // and only the upper ones remain.
  header.addRoundedRect(QRectF(kPanel.left(), kPanel.top(), kPanel.width(), kHeaderHeight + kRadius), kRadius,
                        kRadius);
  QPainterPath band;
  band.addRect(QRectF(kPanel.left(), kPanel.top(), kPanel.width(), kHeaderHeight));
  header = header.intersected(band);
  // The white goes first because the orange above it fades to fully transparent; without it the
  // grey panel would show through.
  painter.setBrush(Qt::white);
  painter.drawPath(header);
  QLinearGradient orange(0, kPanel.top(), 0, kPanel.top() + kHeaderHeight);
  orange.setColorAt(0, QColor(0xDF, 0x90, 0x30));
  orange.setColorAt(1, QColor(0xDF, 0x90, 0x30, 0));
  painter.setBrush(orange);
  painter.drawPath(header);

  // Footer band.
  const QRectF footer(kPanel.left(), kPanel.bottom() + 1 - kFooterHeight, kPanel.width(), kFooterHeight);
  painter.setBrush(QColor(0xD0, 0xD0, 0xD0));
  QPainterPath footerPath;
  // The header's trick upside down: the shape begins 6 pixels higher, and cutting it to the band
  // leaves only the bottom corners round.
  footerPath.addRoundedRect(footer.adjusted(0, -kRadius, 0, 0), kRadius, kRadius);
  QPainterPath footerBand;
  footerBand.addRect(footer);
  painter.drawPath(footerPath.intersected(footerBand));
  painter.setPen(QColor(0xB8, 0xB8, 0xB8));
  painter.drawLine(footer.topLeft(), footer.topRight());
}

}  // namespace corvaly
