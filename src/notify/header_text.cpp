// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/header_text.h"

#include <QByteArray>

namespace corvaly {

namespace {

// 42 bytes are 56 Base64 characters: a word of 68, a line of 78 at most.
constexpr qsizetype kWordBytes = 42;

std::string encodedWord(const QByteArray& utf8) {
  return "=?UTF-8?B?" + utf8.toBase64().toStdString() + "?=";
}

// The characters from i that make up one character: two for a surrogate pair.
qsizetype characterLength(const QString& text, qsizetype i) {
  return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

}  // namespace

QString oneLine(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      c = QLatin1Char(' ');
  return out;
}

QString cutText(const QString& text, int maxChars) {
  if (text.size() <= maxChars) return text;
  qsizetype length = 0;
  while (length < text.size()) {
    const qsizetype next = length + characterLength(text, length);
    if (next > maxChars - 1) break;
    length = next;
  }
  return text.left(length) + QStringLiteral("…");
}

std::string foldedEncodedWords(const QString& text) {
  std::string out;
  QByteArray word;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = characterLength(text, i);
    const QByteArray character = text.mid(i, n).toUtf8();
    if (!word.isEmpty() && word.size() + character.size() > kWordBytes) {
      out += encodedWord(word) + "\r\n ";
      word.clear();
    }
    word += character;
    i += n;
  }
  return out + encodedWord(word);
}

}  // namespace corvaly
