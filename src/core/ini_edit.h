// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Changes values of an INI settings file in place, as QSettings reads it: a
// value is replaced on its own line, a new key goes below its commented-out
// example or after the last key of its section, and every other line
// (comments, keys the program does not know, their order, the line ends)
// stays as it was.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace corvaly {

// A value as QSettings writes it: escaped, in double quotes when it holds a
// comma, a semicolon, an equals sign or blanks at either end.
QByteArray iniValueText(const QString& value);
// A section or key name as QSettings reads it: letters beyond ASCII as
// typed (UTF-8), signs escaped.
QByteArray iniNameText(const QString& name);

// A key that one section sets on two lines; QSettings would keep the later
// value and drop the other without a word.
struct RepeatedIniKey {
  QString section;  // "" for the top of the file and [General]
  QString key;
  int firstLine;  // from 1
  int againLine;
};

class IniEdit {
 public:
  explicit IniEdit(const QByteArray& text);

  // Section "" is the keys at the top of the file and under [General].
  void setValue(const QString& section, const QString& key, const QString& value);
  // Several values, which QSettings reads back as a list.
  void setList(const QString& section, const QString& key, const QStringList& values);
  // Every line that sets the key in the section.
  void removeKey(const QString& section, const QString& key);
  // The section's header and every line up to its last key.
  void removeSection(const QString& section);
  void renameSection(const QString& from, const QString& to);

  QByteArray text() const;
  // Each time a key is set again in its section, in the order of the lines.
  std::vector<RepeatedIniKey> repeatedKeys() const;

 private:
  struct Line {
    QByteArray raw;  // without its line end; a '\r' of CR LF stays
    QString section;
    bool header = false;
    QString key;  // for key=value lines
    bool continues = false;  // ends in a backslash: the value goes on below
  };
  void parse();
  void setLine(const QString& section, const QString& key, const QByteArray& valueText);
  // The lines from index on that one key=value takes (with its continuation).
  int extent(int index) const;
  bool sectionExists(const QString& section) const;
  QByteArray made(const QByteArray& line) const;

  std::vector<Line> lines_;
  bool crlf_ = false;
};

}  // namespace corvaly
