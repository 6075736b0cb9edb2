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

void RecordPrinter::print(const std::vector<std::string>& gbkFields) {
  if (json_) {
    QJsonObject object;
    // The shorter list sets the end, so a field without a name is left out of the JSON, while TSV
    // prints every field.
    for (size_t i = 0; i < gbkFields.size() && i < names_.size(); ++i)
      object.insert(QString::fromStdString(names_[i]), toQString(gbkFields[i]));
    std::cout << (count_ ? ",\n" : "\n")
              << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
  } else {
    for (size_t i = 0; i < gbkFields.size(); ++i) {
      if (i) std::cout << '\t';
      std::cout << escapeTsvField(gbkToUtf8(gbkFields[i]));
    }
    std::cout << '\n';
  }
  ++count_;
}

std::string escapeTsvField(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      // Escaping the backslash itself keeps a literal \t in the text (written \\t) distinct from
      // an escaped TAB (written \t).
      case '\\':
        out += "\\\\";
        break;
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
        out += c;
    }
  }
  return out;
}

void printMessage(std::string_view utf8Message) {
  constexpr std::string_view kPrefix = "corvaly-cli: ";
  if (!utf8Message.starts_with(kPrefix)) std::cerr << kPrefix;
  std::cerr << utf8Message << std::endl;
}

void printError(const std::string& gbkMessage) { printMessage(gbkToUtf8(gbkMessage)); }

std::string droppedRowsNote(int dropped) {
  return std::to_string(dropped) + (dropped == 1 ? " row" : " rows") +
         " left out: a field did not read as the site writes it (a damaged page or a changed layout)";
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
