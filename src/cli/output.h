// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records on stdout: UTF-8, one record per line, fields separated by one TAB,
// no header; with --json one array of objects keyed by field name.

#include <QJsonObject>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_context.h"

namespace corvaly::cli {

class RecordPrinter {
 public:
  RecordPrinter(const Context& ctx, std::vector<std::string> fieldNames);
  ~RecordPrinter();  // closes the JSON array
  RecordPrinter(const RecordPrinter&) = delete;
  RecordPrinter& operator=(const RecordPrinter&) = delete;

  // Fields are GBK; they are converted to UTF-8 here. With --json a member
  // of `typed` (a number, a list) stands in place of its field's text.
  void print(const std::vector<std::string>& gbkFields, const QJsonObject& typed = {});

 private:
  bool json_;
  std::vector<std::string> names_;
  int count_ = 0;
};

// A field as one TSV cell: backslash, TAB, line feed, carriage return and
// zero byte written as \\ \t \n \r \0, so that a page cannot split a record
// or add fields; any other control, DEL, a C1 control or a byte that is not
// UTF-8 as \x1b, \u009b, so that it cannot drive the terminal either.
std::string escapeTsvField(std::string_view utf8);

// A text for the terminal: controls and stray bytes written out as the TSV
// cell writes them, backslashes left single.
std::string terminalText(std::string_view utf8);

// One JSON object on one line, DEL and the C1 controls in its strings
// escaped as \u007f, \u009b like the other controls.
std::string jsonRecord(const QJsonObject& object);

// Every message of corvaly-cli goes to stderr through printMessage, begun
// with "corvaly-cli: " (added unless the text has it already), so that a
// reader knows which program speaks and a script can tell it from records,
// and made terminalText: a message often quotes a file or a site.
// A message says what went wrong and what to do about it.
void printMessage(std::string_view utf8Message);
// The same for a GBK text, converted.
void printError(const std::string& gbkMessage);

// The note for rows a reader dropped because a field did not hold what the
// site shows: "3 rows left out: ...".
std::string droppedRowsNote(int dropped);
// Rows a reader left out and fields it showed empty, those that apply.
void printReadingNotes(int dropped, int emptied);

// Reads a whole file as bytes; throws UsageError when it cannot.
std::string readFileBytes(const std::string& path);

// A command-line argument (UTF-8) as GBK.
std::string argToGbk(const std::string& utf8);

}  // namespace corvaly::cli
