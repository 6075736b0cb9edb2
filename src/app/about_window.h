// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About window: the program's name, version, what it does, the settings
// file that was read and the disclaimer. Made anew for each showing, modal,
// and gone when closed.

#include <QDialog>
#include <QString>
#include <string>
#include <string_view>

class QPushButton;
class QScrollArea;

namespace corvaly {

class ImageBox;
class TextLabel;

// The feature text and the disclaimer, GBK. Lines are separated by CR LF;
// runs of U+007F are indentation fillers.
std::string aboutFeatureText();
std::string aboutDisclaimerText();

// Renders the fillers as blank space: a run at a line's start indents it,
// a run inside a line starts a new, equally indented line there.
QString withCleanFillers(const QString& text);

class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  // settingsFile: the file the settings came from, empty for the built-in ones.
  AboutWindow(std::string_view gbkVersionText, const QString& settingsFile, QWidget* owner);

 signals:
  // 设置: the owner opens the settings window.
  void settingsRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void confirm();

  TextLabel* nameLabel = nullptr;
  TextLabel* versionLabel = nullptr;
  TextLabel* featureText = nullptr;
  QScrollArea* disclaimerScroll = nullptr;
  TextLabel* disclaimerText = nullptr;
  TextLabel* freeUseNotice = nullptr;
  TextLabel* settingsLabel = nullptr;
  ImageBox* logo = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* settingsButton = nullptr;  // 设置
};

}  // namespace corvaly
