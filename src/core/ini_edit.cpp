// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ini_edit.h"

#include <map>
#include <utility>

namespace corvaly {

namespace {

// Holds a settings file as a list of raw lines and changes only the lines an edit touches. One
// pass over the list marks each line with its section, the key it sets and whether its value goes
// on below, and lookups and edits rely on these marks. Since an edit leaves the marks stale, it
// ends by running the pass again. The pass unescapes names, so sections and keys are compared as
// plain text, while names and values are escaped when they are written into a line.
bool isPlainNameChar(char16_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

// Gives -1 when too few bytes are left or they do not convert. The caller tests for that before it
// takes an escape, so a broken one stays in the name as text.
int hexValue(const QByteArray& bytes, qsizetype from, int digits) {
  if (from + digits > bytes.size()) return -1;
  bool ok = false;
  const int value = bytes.mid(from, digits).toInt(&ok, 16);
  return ok ? value : -1;
}

// A name as QSettings reads it: "\" is "/", %XX and %UXXXX are characters,
// anything else is UTF-8.
QString unescapedName(const QByteArray& bytes) {
  QString out;
  qsizetype i = 0;
  while (i < bytes.size()) {
    if (bytes[i] == '\\') {
      out += QLatin1Char('/');
      ++i;
    } else if (bytes[i] == '%' && i + 1 < bytes.size() && bytes[i + 1] == 'U' && hexValue(bytes, i + 2, 4) >= 0) {
      out += QChar(static_cast<char16_t>(hexValue(bytes, i + 2, 4)));
      i += 6;
    } else if (bytes[i] == '%' && hexValue(bytes, i + 1, 2) >= 0) {
      out += QChar(static_cast<char16_t>(hexValue(bytes, i + 1, 2)));
      i += 3;
    } else {
      // The run is decoded in one piece, since a UTF-8 character may span several bytes. It takes
      // at least the current byte, so a "%" that starts no escape is kept and the loop still moves
      // on.
      qsizetype end = i + 1;
      while (end < bytes.size() && bytes[end] != '\\' && bytes[end] != '%') ++end;
      out += QString::fromUtf8(bytes.mid(i, end - i));
      i = end;
    }
  }
  return out;
}

// QSettings joins a line that ends in an unescaped backslash with the next.
bool continuesBelow(const QByteArray& raw) {
  // Trimming also removes the '\r' of a CR LF file, which would otherwise hide the backslash. An
  // even number of backslashes is made of escaped pairs, so two end the value and three continue
  // it.
  const QByteArray text = raw.trimmed();
  qsizetype backslashes = 0;
  while (backslashes < text.size() && text[text.size() - 1 - backslashes] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

QString sectionOfHeader(const QByteArray& trimmed) {
  const QByteArray inside = trimmed.mid(1, trimmed.size() - 2).trimmed();
  return inside.compare("General", Qt::CaseInsensitive) == 0 ? QString() : unescapedName(inside);
}

}  // namespace

QByteArray iniValueText(const QString& value) {
  QByteArray out;
  bool quoted = false;
  // A value starting with @ would be read as a typed value; @@ stands for @.
  const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
  bool hexBefore = false;  // after \x.. or \0 a hex digit must be escaped too
  for (const QChar qc : text) {
    const char16_t c = qc.unicode();
    if (c == ';' || c == ',' || c == '=') quoted = true;
    const bool hexDigit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    // A reader takes as many hex digits as follow \x, so U+0001 and then "a" must become \x1\x61;
    // \x1a would be one character. The flag stays set here because this escape is open to the next
    // digit as well.
    if (hexBefore && hexDigit) {
      out += "\\x" + QByteArray::number(c, 16);
      continue;
    }
    hexBefore = false;
    switch (c) {
      case 0: out += "\\0"; hexBefore = true; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      case '"':
      case '\\':
        out += '\\';
        out += static_cast<char>(c);
        break;
      default:
        if (c <= 0x1F) {
          out += "\\x" + QByteArray::number(c, 16);
          hexBefore = true;
        } else {
          out += QString(qc).toUtf8();
        }
    }
  }
  // Tested on the finished text, so the quotes go around the escapes and are not escaped
  // themselves.
  if (quoted || out.startsWith(' ') || out.endsWith(' ')) out = '"' + out + '"';
  return out;
}

QByteArray iniNameText(const QString& name) {
  QByteArray out;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (c == '/') {
      out += '\\';
    } else if (isPlainNameChar(c)) {
      out += static_cast<char>(c);
    } else if (c >= 0xA0) {
      // As typed, in UTF-8, which QSettings reads as it does a hand-written
      // name; a pair of surrogates goes over as the one character it is.
      const qsizetype n = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate() ? 2 : 1;
      out += name.mid(i, n).toUtf8();
      i += n - 1;
    } else {
      // ASCII signs and control characters, which the format gives a meaning.
      out += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
    }
  }
  return out;
}

// Splitting "a\n" gives "a" and an empty piece after the last line end; that piece is no line and
// is dropped. An empty text has no lines at all.
IniEdit::IniEdit(const QByteArray& text) {
  QList<QByteArray> raws = text.split('\n');
  if (!text.isEmpty() && text.endsWith('\n')) raws.removeLast();
  if (text.isEmpty()) raws.clear();
  // The first line decides for the whole file which line end new and rewritten lines get.
  crlf_ = !raws.isEmpty() && raws.front().endsWith('\r');
  for (QByteArray& raw : raws) lines_.push_back({std::move(raw), {}, false, {}, false});
  parse();
}

// Sets every mark afresh from the raw text, so it can run after any change. A line before the
// first header gets the empty section.
void IniEdit::parse() {
  QString section;
  bool inValue = false;
  for (Line& line : lines_) {
    line.header = false;
    line.key.clear();
    line.continues = false;
    // A line inside a continued value belongs to that value, even when it looks like a [section]
    // or a key=value line.
    if (inValue) {
      line.section = section;
      line.continues = inValue = continuesBelow(line.raw);
      continue;
    }
    const QByteArray trimmed = line.raw.trimmed();
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
      section = sectionOfHeader(trimmed);
      line.header = true;
    }
    line.section = section;
    const qsizetype equals = trimmed.indexOf('=');
    // The "=" must not come first: a line such as "=x" names no key and is left without one.
    if (!line.header && !trimmed.startsWith(';') && equals > 0) {
      line.key = unescapedName(trimmed.left(equals).trimmed());
      line.continues = inValue = continuesBelow(line.raw);
    }
  }
}

// Counts the line itself, so a key on one line gives 1. A backslash on the last line of the file
// has nothing below it, and the count stops there.
int IniEdit::extent(int index) const {
  int end = index;
  while (lines_[static_cast<size_t>(end)].continues && end + 1 < static_cast<int>(lines_.size())) ++end;
  return end - index + 1;
}

bool IniEdit::sectionExists(const QString& section) const {
  for (const Line& line : lines_)
    if (line.header && line.section == section) return true;
  return false;
}

QByteArray IniEdit::made(const QByteArray& line) const { return crlf_ ? line + '\r' : line; }

// Picks the place in this order: the last line that sets the key, its commented-out example, below
// the section's last key, below the section's header, and failing all these a new section at the
// end. For the empty section without a header the place is above the first header.
void IniEdit::setLine(const QString& section, const QString& key, const QByteArray& valueText) {
  const QByteArray assigns = iniNameText(key) + '=';
  const QByteArray written = assigns + valueText;
  const int count = static_cast<int>(lines_.size());
  int lastKey = -1, example = -1, lastOfSection = -1, header = -1;
  for (int i = 0; i < count; ++i) {
    const Line& line = lines_[static_cast<size_t>(i)];
    if (line.section != section) continue;
    if (line.header && header < 0) header = i;
    if (!line.key.isEmpty()) {
      lastOfSection = i;
      if (line.key == key) lastKey = i;
    }
    // A commented-out example of the key: ";key=..." or "; key=...".
    const QByteArray trimmed = line.raw.trimmed();
    if (trimmed.startsWith(';') && trimmed.mid(1).trimmed().startsWith(assigns)) example = i;
  }
  // Indexes and references into the list do not hold after this call; the marks given here are
  // provisional until the pass at the end.
  const auto insertAt = [&](int at, std::vector<QByteArray> raws) {
    std::vector<Line> made;
    for (QByteArray& raw : raws) made.push_back({this->made(raw), section, false, {}, false});
    lines_.insert(lines_.begin() + at, made.begin(), made.end());
  };
  if (lastKey >= 0) {
    Line& line = lines_[static_cast<size_t>(lastKey)];
    // Everything up to the "=" stays as typed, so "key = old" set to "new" becomes "key =new".
    const QByteArray kept = line.raw.left(line.raw.indexOf('=') + 1);
    const int span = extent(lastKey);
    lines_.erase(lines_.begin() + lastKey + 1, lines_.begin() + lastKey + span);
    line.raw = made(kept + valueText);
  } else if (example >= 0) {
    insertAt(example + 1, {written});
  } else if (lastOfSection >= 0) {
    // Skips the whole last value, since a line put between its parts would become part of it.
    insertAt(lastOfSection + extent(lastOfSection), {written});
  } else if (header >= 0) {
    insertAt(header + 1, {written});
  } else if (section.isEmpty()) {
    // Above the first section and the comments that introduce it.
    int at = count;
    for (int i = 0; i < count; ++i)
      if (lines_[static_cast<size_t>(i)].header) {
        at = i;
        break;
      }
    if (at < count)
      while (at > 0 && lines_[static_cast<size_t>(at - 1)].raw.trimmed().startsWith(';')) --at;
    insertAt(at, {written});
  } else {
    std::vector<QByteArray> raws;
    // A blank line sets the new section apart, unless the file is empty or already ends in one.
    if (!lines_.empty() && !lines_.back().raw.trimmed().isEmpty()) raws.push_back({});
    raws.push_back('[' + iniNameText(section) + ']');
    raws.push_back(written);
    insertAt(count, std::move(raws));
  }
  parse();
}

void IniEdit::setValue(const QString& section, const QString& key, const QString& value) {
  setLine(section, key, iniValueText(value));
}

void IniEdit::setList(const QString& section, const QString& key, const QStringList& values) {
  if (values.size() == 1) return setValue(section, key, values.front());
  QByteArrayList items;
  for (const QString& v : values) items << iniValueText(v);
  setLine(section, key, items.join(", "));
}

void IniEdit::removeKey(const QString& section, const QString& key) {
  // Runs from the end, so an erasure does not shift the lines still to be looked at, and the marks
  // of those above stay true.
  for (int i = static_cast<int>(lines_.size()) - 1; i >= 0; --i) {
    const Line& line = lines_[static_cast<size_t>(i)];
    if (line.section == section && line.key == key)
      lines_.erase(lines_.begin() + i, lines_.begin() + i + extent(i));
  }
  parse();
}

// The empty section is refused, so the keys at the top of the file and under [General] cannot be
// removed this way.
void IniEdit::removeSection(const QString& section) {
  if (section.isEmpty() || !sectionExists(section)) return;
  for (int h = static_cast<int>(lines_.size()) - 1; h >= 0; --h) {
    const Line& line = lines_[static_cast<size_t>(h)];
    if (!line.header || line.section != section) continue;
    // Without keys only the header goes. Comments after the last key stay, as they may introduce
    // the next section.
    int end = h;
    for (int i = h + 1; i < static_cast<int>(lines_.size()) && !lines_[static_cast<size_t>(i)].header; ++i)
      if (!lines_[static_cast<size_t>(i)].key.isEmpty()) end = i + extent(i) - 1;
    lines_.erase(lines_.begin() + h, lines_.begin() + end + 1);
  }
  parse();
}

// Changes each header of that name. Keys above the first header have none, so renaming the empty
// section moves only those under [General].
void IniEdit::renameSection(const QString& from, const QString& to) {
  for (Line& line : lines_)
    if (line.header && line.section == from)
      line.raw = made('[' + (to.isEmpty() ? QByteArray("General") : iniNameText(to)) + ']');
  parse();
}

// Each line gets a line end, so a file whose last line had none gains one.
QByteArray IniEdit::text() const {
  QByteArray out;
  for (const Line& line : lines_) out += line.raw + '\n';
  return out;
}

std::vector<RepeatedIniKey> IniEdit::repeatedKeys() const {
  std::vector<RepeatedIniKey> repeated;
  std::map<std::pair<QString, QString>, int> firstLines;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.key.isEmpty()) continue;
    const int number = static_cast<int>(i + 1);
    const auto [found, isNew] = firstLines.try_emplace({line.section, line.key}, number);
    if (!isNew) repeated.push_back({line.section, line.key, found->second, number});
  }
  return repeated;
}

}  // namespace corvaly
