// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A date box with a pop-up calendar. It always keeps a date, but its text may
// be empty, which means that no date was chosen. A chosen date shows as
// yyyy-MM-dd; a date typed in that form is taken as the box's date. The
// calendar is in Chinese, without week numbers, and offers no day before the
// earliest one the box is given.

#include <QDate>
#include <QLineEdit>
#include <functional>
#include <string>
#include <string_view>

class QCalendarWidget;

namespace corvaly {

inline constexpr const char* kDateFormat = "yyyy-MM-dd";

class CalendarBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit CalendarBox(QWidget* parent = nullptr);

  QDate date() const { return date_; }
  void setDate(QDate date);  // also shows it

  std::string text() const;
  void setText(std::string_view gbk);  // an empty text blanks the box
  // Asked each time the calendar opens, since today moves on while the
  // window stays open; without it every day may be picked.
  void setEarliestDate(std::function<QDate()> earliest) { earliest_ = std::move(earliest); }

  void popUpCalendar();

 signals:
  void focusLost();

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void takeTypedDate(const QString& text);

  QDate date_;
  std::function<QDate()> earliest_;
  QCalendarWidget* calendar_ = nullptr;  // made on first use
};

}  // namespace corvaly
