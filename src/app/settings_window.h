// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings window (设置): the settings of the table that have a label, and the alert
// channels, each value checked as the settings reader checks it and a fault
// shown beside its field. Saving changes the values in place in the user's
// settings file (made from the example when there is none yet) and hands the
// settings read back from it to whoever applies them. Secrets are shown
// masked. 测试 sends a test alert to the channel as it stands in the window,
// on the alert channels' own threads. The settings stand on pages, each able
// to scroll, so that the window fits a small or scaled screen; closing with
// changes not saved asks first.

#include <QDialog>
#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <span>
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
class QScrollArea;
class QTabWidget;

namespace corvaly {

class ChannelDelivery;
class FieldHint;
class PictureList;
struct ChannelReport;
struct ChannelKey;

class SettingsWindow : public QDialog {
  Q_OBJECT
 public:
  // inEffect: the settings the program runs with; they name the file, else
  // the user's settings file is written.
  // keys: the settings it offers, those of the file by default.
  SettingsWindow(const Settings& inEffect, const Clock& clock, const PictureList& pictures,
                 QWidget* owner = nullptr, std::span<const SettingsKey> keys = settingsKeys());
  ~SettingsWindow() override;

  // The file that 保存 writes.
  const QString& file() const { return file_; }
  // The settings the program started with: the values read at start only
  // that differ from them in the file are named until the next start.
  void noteWaitingForStart(const Settings& startedWith);
  // Anything typed or chosen that the file does not hold yet.
  bool unsaved() const;

  // Handlers.
  void save();
  void addChannel();
  void removeChannel();
  void testChannel();
  // 关闭, Esc and the title bar's close: changes not saved are saved, let go
  // or kept open, as the user answers.
  void reject() override;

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
    QString result;        // the last test's outcome
    QString resultDetail;  // its reason as the delivery gave it
  };
  // A fault to show: the field, the reason as the window says it, and as
  // the reader words it (for the tooltip, where the user can pass it on).
  struct Fault {
    QWidget* field;
    QString said;
    QString detail;
  };
  // An offered setting and its box.
  struct Field {
    const SettingsKey* key;
    QLineEdit* box;
  };

  void buildComponents();
  void buildFields();
  QWidget* buildChannels();
  QScrollArea* page(const QString& title);
  void load();
  void showChannelList();
  void showDraft();
  void showKeyFields();
  QString listText(const ChannelDraft& draft) const;
  ChannelDraft* currentDraft() const;
  std::optional<Fault> fieldFault() const;
  std::optional<Fault> draftFault(const ChannelDraft& draft);
  bool draftChanged(const ChannelDraft& draft) const;
  // Forgets a test of what the draft no longer holds.
  void forgetTest(ChannelDraft& draft);
  bool saveChanges();
  // The labels of the values read at start only that differ in inFile.
  QStringList waitingForStartAfter(const Settings& inFile) const;
  void showWaitingForStart();
  QByteArray editedText(const QByteArray& base, bool fromExample) const;
  void testReported(const ChannelReport& report);
  void showFault(const Fault& fault);
  void hideFault();
  void say(const QString& text);

  const std::span<const SettingsKey> keys_;
  const Settings inEffect_;
  const Clock clock_;
  const PictureList& pictures_;
  QString file_;
  Settings fileSettings_;  // as the file stood when loaded
  Settings startedWith_;
  bool fileExists_ = false;
  bool fileDamaged_ = false;
  std::vector<std::unique_ptr<ChannelDraft>> drafts_;
  std::map<QString, ChannelDraft*> testsInFlight_;  // by the name sent with
  ChannelDelivery* testDelivery_ = nullptr;

  QLabel* fileLabel = nullptr;
  QTabWidget* settingsPages = nullptr;
  std::map<QString, QScrollArea*> pages_;  // by title
  std::vector<Field> fields_;  // in the order of the table
  QListWidget* channelList = nullptr;
  QLabel* noChannelsLabel = nullptr;
  QPushButton* addChannelButton = nullptr;
  QPushButton* removeChannelButton = nullptr;
  QWidget* channelEditor = nullptr;
  QLineEdit* channelNameField = nullptr;
  QComboBox* channelTypeBox = nullptr;
  QCheckBox* channelEnabledBox = nullptr;
  QWidget* channelKeysPanel = nullptr;
  QFormLayout* channelKeysForm = nullptr;
  std::map<QString, QLineEdit*> channelKeyFields_;
  int keyLabelWidth_ = 0;  // of the widest key's label
  QPushButton* testChannelButton = nullptr;
  QLabel* testResultLabel = nullptr;
  QLabel* statusLabel = nullptr;
  QLabel* restartNoteLabel = nullptr;
  QPushButton* saveButton = nullptr;
  QPushButton* closeButton = nullptr;

  FieldHint* fieldHint = nullptr;
};

}  // namespace corvaly
