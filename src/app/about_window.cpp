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

constexpr int kWidth = 455;
constexpr int kHeight = 561;
const QRect kPanel((kWidth - 379) / 2, (kHeight - 501) / 2, 379, 501);
constexpr int kHeaderHeight = 77;
constexpr int kFooterHeight = 38;
constexpr qreal kRadius = 6;
const QRect kLogo(kPanel.left() + 4, 0, 110, 110);

void addShadow(QWidget* widget) {
  auto* shadow = new QGraphicsDropShadowEffect(widget);
  shadow->setBlurRadius(6);
  shadow->setOffset(2, 2);
  shadow->setColor(QColor(0, 0, 0, 110));
  widget->setGraphicsEffect(shadow);
}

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
  return panel.united(logo);
}

}  // namespace

AboutWindow::AboutWindow(std::string_view gbkVersionText, const QString& settingsFile, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setUpFramelessWindow(*this, "FormAbout", QStringLiteral("关于 Corvaly"), QSize(kWidth, kHeight),
                       WindowSizing::Fixed, outline());
  new WindowDragger(this);
  if (owner && owner->isVisible()) move(owner->geometry().center() - rect().center());

  Image1 = placed(new ImageBox(this), "Image1", kLogo);
  Image1->setPixmap(renderPicture(QStringLiteral(":/corvaly/logo.svg"), kLogo.size(), devicePixelRatioF()));
  Image1->setAccessibleName(QStringLiteral("Corvaly"));

  Text1 = placed(new TextLabel(this), "Text1", QRect(kLogo.right() + 12, kPanel.top() + 6, 190, 48));
  Text1->setText("Corvaly");
  Text1->setFont(calligraphyFont(30, true));
  QPalette blue = Text1->palette();
  blue.setColor(QPalette::WindowText, QColor(0x1B, 0x2F, 0x7A));
  Text1->setPalette(blue);
  addShadow(Text1);

  Text_version = placed(new TextLabel(this), "Text_version",
                        QRect(kPanel.right() - 150, kPanel.top() + kHeaderHeight - 34, 138, 30));
  Text_version->setFont(uiFont(20));
  Text_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  addShadow(Text_version);

  // The two text areas share the free height of the panel evenly.
  const int gap = (kPanel.height() - kHeaderHeight - kFooterHeight - 173 - 144) / 3;
  const int left = kPanel.left() + (kPanel.width() - 348) / 2;
  const int textTop = kPanel.top() + kHeaderHeight + gap;
  Text3 = placed(new TextLabel(this), "Text3", QRect(left, textTop, 348, 173));
  Text3->setFont(uiFont(12, true));
  Text3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Text3->setWordWrap(true);

  VertScrollBox1 =
      placed(new QScrollArea(this), "VertScrollBox1", QRect(left + 2, textTop + 173 + gap, 343, 144));
  VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VertScrollBox1->setFrameShape(QFrame::NoFrame);
  // A slim bar leaves the disclaimer its full width beside it.
  VertScrollBox1->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 10px; }"));
  VertScrollBox1->setAccessibleName(QStringLiteral("免责声明"));
  Text5 = placed(new TextLabel, "Text5", QRect(0, 0, 333, 500));
  Text5->setFont(uiFont(12, true));
  Text5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Text5->setWordWrap(true);
  Text5->setAutoFillBackground(false);

  const int footerTop = kPanel.bottom() + 1 - kFooterHeight;
  // In the gap above the footer; a long path keeps its start and its file name.
  Text_settings = placed(new TextLabel(this), "Text_settings", QRect(left, footerTop - gap, 348, gap));
  Text_settings->setFont(uiFont(11));
  Text_settings->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  const QString settingsText =
      QStringLiteral("设置：") + (settingsFile.isEmpty() ? QStringLiteral("内置默认设置") : settingsFile);
  Text_settings->QLabel::setText(
      Text_settings->fontMetrics().elidedText(settingsText, Qt::ElideMiddle, Text_settings->width()));
  Text_settings->setToolTip(settingsText);
  Text_settings->setAccessibleName(settingsText);
  Text6 = placed(new TextLabel(this), "Text6", QRect(kPanel.left() + 12, footerTop, 260, kFooterHeight));
  Text6->setText(utf8ToGbk("本软件免费使用，仅供个人查询车票信息。"));
  QPalette grey = Text6->palette();
  grey.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
  Text6->setPalette(grey);

  Button1 = placed(new QPushButton(QStringLiteral("确  定"), this), "Button1",
                   QRect(kPanel.right() - 10 - 60, footerTop + (kFooterHeight - 21) / 2, 60, 21));
  Button1->setAccessibleName(QStringLiteral("确定"));
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &AboutWindow::Button1Click);

  // FormCreate
  Text_version->setText(gbkVersionText);
  Text3->QLabel::setText(withCleanFillers(toQString(aboutFeatureText())));
  Text5->QLabel::setText(withCleanFillers(toQString(aboutDisclaimerText())));
  Text5->resize(333, std::max(500, Text5->heightForWidth(333)));
  VertScrollBox1->setWidget(Text5);
  VertScrollBox1->widget()->setAutoFillBackground(false);
  VertScrollBox1->viewport()->setAutoFillBackground(false);
}

void AboutWindow::Button1Click() { close(); }

void AboutWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xE0, 0xE0, 0xE0, 0xF3));
  painter.drawRoundedRect(QRectF(kPanel), kRadius, kRadius);

  // Header band: white with rounded top corners, orange fading out downwards.
  QPainterPath header;
  header.addRoundedRect(QRectF(kPanel.left(), kPanel.top(), kPanel.width(), kHeaderHeight + kRadius), kRadius,
                        kRadius);
  QPainterPath band;
  band.addRect(QRectF(kPanel.left(), kPanel.top(), kPanel.width(), kHeaderHeight));
  header = header.intersected(band);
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
  footerPath.addRoundedRect(footer.adjusted(0, -kRadius, 0, 0), kRadius, kRadius);
  QPainterPath footerBand;
  footerBand.addRect(footer);
  painter.drawPath(footerPath.intersected(footerBand));
  painter.setPen(QColor(0xB8, 0xB8, 0xB8));
  painter.drawLine(footer.topLeft(), footer.topRight());
}

}  // namespace corvaly
