#pragma once
// The update window: tells that a newer release exists and downloads it on
// 更  新 with a progress bar. Made anew for each use and shown modally.
//
// Components are public and named as the layout names them; each widget's
// objectName is its name. Texts cross the toolkit as GBK.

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
class UpdateMessage;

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

  void SpeedButton1Click();  // 更  新
  void SpeedButton2Click();  // 取  消 / 关  闭
  void WMUpdateProgress(long lParam);
  void WMUpdateFailed(long lParam);

  // --- Components ---------------------------------------------------------
  RoundedPanel* Rectangle1 = nullptr;
  TextLabel* Text1 = nullptr;  // the title
  CloseButton* CloseButton1 = nullptr;
  ImageBox* Image1 = nullptr;
  TextLabel* Text2 = nullptr;  // the status line
  ProgressBar* ProgressBar1 = nullptr;
  PictureButton* SpeedButton1 = nullptr;
  PictureButton* SpeedButton2 = nullptr;

 protected:
  void customEvent(QEvent* event) override;

 private:
  void FormCreate();
  void buildPanel();
  void setSecondButton(const char* utf8Caption, const char* utf8AccessibleName);
  void downloadEnded(int download);
  void closeProgram();

  UpdateOffer offer_;
  int download_ = 0;             // number of the latest download
  bool downloading_ = false;     // its thread has not ended yet
  bool closeWhenSaved_ = false;  // 关  闭 waits for the file to stand complete
};

}  // namespace corvaly
