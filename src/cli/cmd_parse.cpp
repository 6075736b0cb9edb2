// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/parse_commands.h"
#include "fetch/fetch_failure.h"

namespace corvaly::cli {

namespace {

// Reads a page saved in a file as one of seven kinds and prints what it holds. cmdParse loads the
// file's bytes and picks the parser by KIND, and that parser's exit code becomes the command's. A
// page that is not of its kind comes back as PageNotRecognised, which is turned into messages and
// exit 1 in one place for all the parsers.
CommandSyntax syntax() {
  return {"parse",
          {},
          {{.name = "KIND", .choices = "yp|pages|zz|cc|sp58|sphuoche|sphuochepiao"}, {.name = "FILE"}},
          "read a fetched page"};
}

}  // namespace

int cmdParse(Context& ctx) {
  const ReadArguments args = readArguments(syntax(), ctx.args);
  const std::string& kind = args.words()[0];
  const std::string page = readFileBytes(args.words()[1]);
  // A file that is no result page of its kind fails as a fetched one does,
  // rather than reading as a page without rows.
  try {
    if (kind == "yp") return parseYp(ctx, page);
    if (kind == "pages") return parsePages(ctx, page);
    if (kind == "zz") return parseZz(ctx, page);
    if (kind == "cc") return parseCc(ctx, page);
    // The three resale boards are found by name. Null means KIND is none of them, and control
    // falls through to the refusal at the end.
    if (const ResaleSource* source = resaleSourceNamed(kind)) {
      std::string problem;
      const ResaleSource described = resaleSourceInEffect(*source, problem);
      // A problem with the board's description is only reported. The page is still read, by the
      // description that was returned.
      if (!problem.empty()) printMessage(problem);
      return parseResale(ctx, described, page);
    }
  } catch (const PageNotRecognised& e) {
    printMessage(std::string(kPageNotRecognisedText));
    printMessage(std::string(e.what()) + ": check that FILE is a whole result page of that kind");
    return kFetchFailed;
  }
  throw wants("KIND", "one of yp, pages, zz, cc, sp58, sphuoche, sphuochepiao");
}

const Command kParseCommand{"parse", cmdParse, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
