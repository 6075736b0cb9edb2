#pragma once
// The small dialog of 有票提醒: which seat classes of one train to watch, the
// classes the train sells, all ticked at first.

#include <QDialog>
#include <vector>

#include "remaining/remaining_record.h"

class QCheckBox;

namespace corvaly {

class SeatWatchDialog : public QDialog {
  Q_OBJECT
 public:
  // The row as the grid shows it (GBK): a class whose cell reads "--" is not
  // offered.
  SeatWatchDialog(const RemainingTicketRow& row, QWidget* parent);
  // The ticked classes, as indices into kSeatClasses.
  std::vector<int> seatClasses() const;

 private:
  std::vector<std::pair<int, QCheckBox*>> boxes_;  // the class each box stands for
};

}  // namespace corvaly
