// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings window (设置): the settings of settingsFields() and the alert
// channels, each value checked as the settings reader checks it and a fault
// shown beside its field. Saving changes the values in place in the user's
// settings file (made from the example when there is none yet) and hands the
// settings read back from it to whoever applies them. Secrets are shown
// masked. 测试 sends a test alert to the channel as it stands in the window,
// on the alert channels' own threads.

#include <QDialog>
#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "core/settings.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvaly {

class ChannelDelivery;
class FieldHint;
class PictureList;
struct ChannelReport;
struct ChannelKey;

// The example the settings file is made from when there is none (UTF-8).
QByteArray exampleSettingsText();

class SettingsWindow : public QDialog {
  Q_OBJECT
 public:
  // inEffect: the settings the program runs with; they name the file, else
  // the user's settings file is written.
  SettingsWindow(const Settings& inEffect, const Clock& clock, const PictureList& pictures,
                 QWidget* owner = nullptr);
  ~SettingsWindow() override;

  // The file that 保存 writes.
  const QString& file() const { return file_; }

  // Handlers.
  void save();
  void addChannel();
  void removeChannel();
  void testChannel();

 signals:
  // Saved and read back: the settings to run with from now on.
  void saved(const corvaly::Settings& settings);

 private:
  // One channel as the window shows it; values as typed, keyed by name.
  struct ChannelDraft {
    QString savedName;  // its section's name in the file; empty for a new one
    QString name;
    QString type;
    bool enabled = true;
    std::map<QString, QString> values;
    std::map<QString, QString> savedValues;  // the section's keys as the file has them
    bool removed = false;
    QString result;  // the last test's outcome
  };
  // A fault to show: the field and the reason as the reader words it.
  struct Fault {
    QWidget* field;
    std::string problem;
  };

  void buildComponents();
  QWidget* buildFields();
  QWidget* buildChannels();
  void load();
  void showChannelList();
  void showDraft();
  void showKeyFields();
  QString listText(const ChannelDraft& draft) const;
  ChannelDraft* currentDraft() const;
  std::optional<Fault> fieldFault() const;
  std::optional<Fault> draftFault(const ChannelDraft& draft);
  QByteArray editedText(const QByteArray& base, bool fromExample) const;
  void testReported(const ChannelReport& report);
  void showFault(const Fault& fault);
  void hideFault();
  void say(const QString& text);

  const Settings inEffect_;
  const Clock clock_;
  const PictureList& pictures_;
  QString file_;
  Settings fileSettings_;  // as the file stood when loaded
  bool fileExists_ = false;
  bool fileDamaged_ = false;
  std::vector<std::unique_ptr<ChannelDraft>> drafts_;
  std::map<QString, ChannelDraft*> testsInFlight_;  // by the name sent with
  ChannelDelivery* testDelivery_ = nullptr;

  QLabel* fileLabel = nullptr;
  std::vector<QLineEdit*> fieldBoxes_;  // one per row of settingsFields()
  QListWidget* channelList = nullptr;
  QPushButton* addChannelButton = nullptr;
  QPushButton* removeChannelButton = nullptr;
  QWidget* channelEditor = nullptr;
  QLineEdit* channelNameField = nullptr;
  QComboBox* channelTypeBox = nullptr;
  QCheckBox* channelEnabledBox = nullptr;
  QWidget* channelKeysPanel = nullptr;
  QFormLayout* channelKeysForm = nullptr;
  std::map<QString, QLineEdit*> channelKeyFields_;
  QPushButton* testChannelButton = nullptr;
  QLabel* testResultLabel = nullptr;
  QLabel* statusLabel = nullptr;
  QPushButton* saveButton = nullptr;
  QPushButton* closeButton = nullptr;

  FieldHint* fieldHint = nullptr;
};

}  // namespace corvaly
