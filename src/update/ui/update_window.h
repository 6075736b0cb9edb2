// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The update window: tells that a newer release exists, downloads it on
// 更  新 with a progress bar, and once the file stands under its name says
// where it is and opens its folder on request. Nothing is installed: the
// user starts the new release. Made anew for each use and shown modally.
//
// Each widget's objectName is its member's name. Texts cross the toolkit as GBK.

#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

#include "core/leaving.h"
#include "update/release_download.h"
#include "update/update_check.h"

namespace corvaly {

class CloseButton;
class ImageBox;
class PictureButton;
class ProgressBar;
class RoundedPanel;
class TextLabel;

// What the window is given by its opener.
struct UpdateOffer {
  ReleaseDescription release;  // the newer release
  QString programPath;         // the running program, as started
  QString downloadsFolder;     // used when the program's folder is not writable
  QString stateFile;           // where a fetched release is remembered
  StreamLimits limits;
  LeavingPtr leaving;  // the program's, which stops the download
  // Shows a folder to the user; the desktop's file manager unless replaced.
  std::function<bool(const QUrl&)> openFolder;
};

class UpdateWindow : public QDialog {
  Q_OBJECT
 public:
  UpdateWindow(UpdateOffer offer, QWidget* owner);

  // Where the release goes, fixed when the window is made; the saved file
  // takes another free name when this one is taken.
  const QString& releaseFolder() const { return releaseFolder_; }
  const QString& releaseFileName() const { return releaseFileName_; }
  // Where the release stands once saved; empty before.
  const QString& savedFile() const { return savedFile_; }

  void startDownload();    // 更  新
  void openSavedFolder();  // 打开文件夹
  void showProgress(long percent);
  void showFailure(long reason);  // a ReleaseDownloadEvent failure; any other value changes nothing
  void showSaved(const QString& file);

 protected:
  void customEvent(QEvent* event) override;

 private:
  QString releaseFolder_;
  QString releaseFileName_;
  QString savedFile_;

  RoundedPanel* panel = nullptr;
  TextLabel* titleLabel = nullptr;
  CloseButton* closeButton = nullptr;
  ImageBox* arrowImage = nullptr;
  TextLabel* statusLabel = nullptr;
  ProgressBar* progressBar = nullptr;
  TextLabel* savedFileLabel = nullptr;        // in the progress bar's place once saved
  PictureButton* updateButton = nullptr;      // 更  新
  PictureButton* openFolderButton = nullptr;  // 打开文件夹, in its place once saved
  PictureButton* dismissButton = nullptr;     // 取  消 / 关  闭: closes the window

  void buildPanel();
  void setDismissCaption(const char* utf8Caption, const char* utf8AccessibleName);
  void offerRetry(const char* utf8Status);

  UpdateOffer offer_;
};

}  // namespace corvaly
