// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/gbk.h"
#include "fetch/field_rules.h"

namespace corvaly::cli {

// Writes records to stdout and messages to stderr, converting GBK text to UTF-8 on the way out. A
// RecordPrinter spreads one JSON array over its lifetime: the constructor opens it, each print()
// adds an element and the destructor closes it, so nothing else may go to stdout in between. In
// TSV mode each record is a line whose fields pass through escapeTsvField.
RecordPrinter::RecordPrinter(const Context& ctx, std::vector<std::string> fieldNames)
    : json_(ctx.json), names_(std::move(fieldNames)) {
  if (json_) std::cout << "[";
}

RecordPrinter::~RecordPrinter() {
  // With no records the output is "[]"; otherwise the bracket gets a line of its own after the
  // last object.
  if (json_) std::cout << (count_ ? "\n]\n" : "]\n");
  std::cout.flush();
}

void RecordPrinter::print(const std::vector<std::string>& gbkFields, const QJsonObject& typed) {
  if (json_) {
    QJsonObject object;
    for (size_t i = 0; i < gbkFields.size() && i < names_.size(); ++i) {
      const QString name = QString::fromStdString(names_[i]);
      object.insert(name, typed.contains(name) ? typed.value(name) : QJsonValue(toQString(gbkFields[i])));
    }
    std::cout << (count_ ? ",\n" : "\n") << jsonRecord(object);
  } else {
    for (size_t i = 0; i < gbkFields.size(); ++i) {
      if (i) std::cout << '\t';
      std::cout << escapeTsvField(gbkToUtf8(gbkFields[i]));
    }
    std::cout << '\n';
  }
  ++count_;
}

namespace {

// The length of the UTF-8 character that begins at `at`, or 0 when the
// bytes there are not one.
size_t characterLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = at + 1; i < at + length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  return length;
}

std::string hexEscape(const char* form, unsigned value) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, form, value);
  return escaped;
}

// Controls, DEL and bytes that are not UTF-8 written out visibly (\n, \x1b,
// \u009b), so that text from a file or a site can neither begin a line of
// its own nor drive the terminal; with `tsv` a backslash is doubled too, so
// that the cell reads back as it was.
std::string visibleText(std::string_view utf8, bool tsv) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[at]);
    if (c >= 0x20 && c < 0x7F) {
      if (tsv && c == '\\') out += '\\';
      out += static_cast<char>(c);
      ++at;
    } else if (c < 0x80) {
      switch (c) {
        case '\t':
          out += "\\t";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\0':
          out += "\\0";
          break;
        default:
          out += hexEscape("\\x%02x", c);
      }
      ++at;
    } else if (const size_t length = characterLength(utf8, at); length == 0) {
      out += hexEscape("\\x%02x", c);
      ++at;
    } else if (c == 0xC2 && static_cast<unsigned char>(utf8[at + 1]) < 0xA0) {
      out += hexEscape("\\u%04x", static_cast<unsigned char>(utf8[at + 1]));  // a C1 control
      at += 2;
    } else {
      out.append(utf8.substr(at, length));
      at += length;
    }
  }
  return out;
}

}  // namespace

std::string escapeTsvField(std::string_view utf8) { return visibleText(utf8, true); }

std::string terminalText(std::string_view utf8) { return visibleText(utf8, false); }

std::string jsonRecord(const QJsonObject& object) {
  const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
  // Strings hold DEL and the C1 controls as they are; escaped, they read
  // back the same and reach no terminal. Outside strings JSON is ASCII.
  std::string out;
  out.reserve(static_cast<size_t>(json.size()));
  for (qsizetype i = 0; i < json.size(); ++i) {
    const auto c = static_cast<unsigned char>(json[i]);
    const auto next = i + 1 < json.size() ? static_cast<unsigned char>(json[i + 1]) : 0;
    if (c == 0x7F) {
      out += "\\u007f";
    } else if (c == 0xC2 && next >= 0x80 && next < 0xA0) {
      out += hexEscape("\\u%04x", next);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void printMessage(std::string_view utf8Message) {
  constexpr std::string_view kPrefix = "corvaly-cli: ";
  if (!utf8Message.starts_with(kPrefix)) std::cerr << kPrefix;
  std::cerr << terminalText(utf8Message) << std::endl;
}

void printError(const std::string& gbkMessage) { printMessage(gbkToUtf8(gbkMessage)); }

std::string droppedRowsNote(int dropped) {
  return std::to_string(dropped) + (dropped == 1 ? " row" : " rows") +
         " left out: a field did not read as the site writes it (a damaged page or a changed layout)";
}

void printReadingNotes(int dropped, int emptied) {
  if (dropped > 0) printMessage(droppedRowsNote(dropped));
  if (emptied > 0) printMessage(emptiedFieldsText(emptied));
}

std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError{"cannot read " + path + ": check that the file exists and is readable"};
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string argToGbk(const std::string& utf8) { return utf8ToGbk(utf8); }

}  // namespace corvaly::cli
