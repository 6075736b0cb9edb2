#pragma once
// The small dialog of 有票提醒: which seat classes of one train to watch, all
// five ticked at first.

#include <QDialog>
#include <vector>

class QCheckBox;

namespace corvaly {

class SeatWatchDialog : public QDialog {
  Q_OBJECT
 public:
  // trainNo as the grid shows it (GBK).
  SeatWatchDialog(const std::string& trainNo, QWidget* parent);
  // The ticked classes, as indices into kSeatClasses.
  std::vector<int> seatClasses() const;

 private:
  std::vector<QCheckBox*> boxes_;
};

}  // namespace corvaly
