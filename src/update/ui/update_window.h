#pragma once
// The update window: tells that a newer release exists and downloads it on
// 更  新 with a progress bar. Made anew for each use and shown modally.
//
// Components are public; each widget's objectName is its member's name.
// Texts cross the toolkit as GBK.

#include <QDialog>
#include <QString>
#include <memory>
#include <string>

#include "core/leaving.h"
#include "update/release_download.h"

namespace corvaly {

class CloseButton;
class ImageBox;
class PictureButton;
class ProgressBar;
class RoundedPanel;
class TextLabel;

// What the window is given by its opener.
struct UpdateOffer {
  std::string updateUrl;    // the newer release's address
  QString programPath;      // the running program, as started
  std::string versionText;  // GBK, the running release's version
  QString downloadsFolder;  // used when the program's folder is not writable
  StreamLimits limits;
  LeavingPtr leaving;  // the program's, which stops the download
};

class UpdateWindow : public QDialog {
  Q_OBJECT
 public:
  UpdateWindow(UpdateOffer offer, QWidget* owner);

  // Where the release is saved, fixed when the window is made.
  QString updateFileName;

  void startDownload();  // 更  新
  // 取  消 closes the window; 关  闭, once the release has come, ends the
  // program as well.
  void dismiss();
  void showProgress(long percent);
  void showFailure(long value);  // the worker sends 1; any other value changes nothing

  // --- Components ---------------------------------------------------------
  RoundedPanel* panel = nullptr;
  TextLabel* titleLabel = nullptr;
  CloseButton* closeButton = nullptr;
  ImageBox* arrowImage = nullptr;
  TextLabel* statusLabel = nullptr;
  ProgressBar* progressBar = nullptr;
  PictureButton* updateButton = nullptr;   // 更  新
  PictureButton* dismissButton = nullptr;  // 取  消 / 关  闭

 protected:
  void customEvent(QEvent* event) override;

 private:
  void buildPanel();
  void setDismissCaption(const char* utf8Caption, const char* utf8AccessibleName);
  void downloadEnded(int download);
  void closeProgram();

  UpdateOffer offer_;
  int download_ = 0;             // number of the latest download
  bool downloading_ = false;     // its thread has not ended yet
  bool closeWhenSaved_ = false;  // 关  闭 waits for the file to stand complete
};

}  // namespace corvaly
