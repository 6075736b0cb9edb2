#pragma once
// The window that a pending update opens from the housekeeping tick. For now
// it only says that a newer version exists; downloading comes with the
// update window proper.

#include <QDialog>
#include <memory>

namespace corvaly {

class TFormMain;

class TFormUpdate : public QDialog {
  Q_OBJECT
 public:
  explicit TFormUpdate(TFormMain& owner);
};

// What the main window opens when an update is pending.
std::unique_ptr<QDialog> createUpdateWindow(TFormMain& owner);

}  // namespace corvaly
