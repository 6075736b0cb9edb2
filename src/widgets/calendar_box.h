#pragma once
// A date box with a pop-up calendar. It always keeps a date, but its text may
// be empty, which means that no date was chosen. A chosen date shows as
// yyyy-MM-dd; a date typed in that form is taken as the box's date.

#include <QDate>
#include <QLineEdit>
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

  void popUpCalendar();

 signals:
  void focusLost();

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void takeTypedDate(const QString& text);

  QDate date_;
  QCalendarWidget* calendar_ = nullptr;  // made on first use
};

}  // namespace corvaly
