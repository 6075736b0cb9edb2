// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/calendar_box.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QIcon>

#include "core/gbk.h"
#include "widgets/picture_list.h"
#include "widgets/resources.h"

namespace corvaly {

// Keeps a date beside an editable text and lets typing, code or a pop-up calendar set it. Typed
// text and text set from code pass through takeTypedDate, while setDate writes the date and the
// text together. The calendar is built on first opening and then reused.
CalendarBox::CalendarBox(QWidget* parent) : QLineEdit(parent) {
  initUiResources();
  QAction* open = addAction(
      QIcon(renderPicture(QStringLiteral(":/corvaly/calendar.svg"), QSize(16, 16), devicePixelRatioF())),
      QLineEdit::TrailingPosition);
  open->setText(QStringLiteral("日历"));
  connect(open, &QAction::triggered, this, &CalendarBox::popUpCalendar);
  connect(this, &QLineEdit::textEdited, this, &CalendarBox::takeTypedDate);
}

// QLineEdit::setText emits no textEdited, so the text is not parsed back. An invalid date is
// stored too and blanks the text.
void CalendarBox::setDate(QDate date) {
  date_ = date;
  QLineEdit::setText(date.toString(QLatin1String(kDateFormat)));
}

std::string CalendarBox::text() const { return fromQString(QLineEdit::text()); }

void CalendarBox::setText(std::string_view gbk) {
  QLineEdit::setText(toQString(gbk));
  takeTypedDate(QLineEdit::text());
}

void CalendarBox::takeTypedDate(const QString& text) {
  const QDate typed = QDate::fromString(text, QLatin1String(kDateFormat));
  // Half-typed or empty text leaves the last valid date in place, so date() can differ from what
  // the box shows.
  if (typed.isValid()) date_ = typed;
}

void CalendarBox::popUpCalendar() {
  if (!calendar_) {
    calendar_ = new QCalendarWidget(this);
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->setGridVisible(true);
    calendar_->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate date) {
      setDate(date);
      calendar_->hide();
      setFocus();
    });
    // Choosing a day with Enter thus runs the same handler as a click.
    connect(calendar_, &QCalendarWidget::activated, calendar_, &QCalendarWidget::clicked);
  }
  // The limit goes first, so that the selection is fitted to the current range.
  if (earliest_) calendar_->setMinimumDate(earliest_());
  calendar_->setSelectedDate(date_);
  calendar_->adjustSize();
  // A pop-up is a window of its own, hence the global coordinates.
  calendar_->move(mapToGlobal(QPoint(0, height())));
  calendar_->show();
  calendar_->setFocus();
}

void CalendarBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A pop-up (menu, calendar) borrows the focus only for a moment.
  if (event->reason() != Qt::PopupFocusReason) emit focusLost();
}

}  // namespace corvaly
