// Writes src/stations/pinyin_tables.cpp: the reading of every GBK double-byte
// code and the syllable list, from Unicode's Unihan readings.
//
//   bzcat /usr/share/unicode/Unihan_Readings.txt.bz2 | pinyin-gen > pinyin_tables.cpp
//
// Each Chinese character takes the first kMandarin reading, without tone
// marks, with ü written "v" and the finals lüe and nüe written "lue" and
// "nue"; the overrides below then pin the readings the station lists rely on.

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 126;     // lead bytes 0x81 to 0xFE
constexpr int kColumns = 191;  // trail bytes 0x40 to 0xFE
constexpr std::size_t kSyllableCount = 405;

struct Override {
  char32_t character;
  const char* syllable;  // "" for no entry
};

const Override kOverrides[] = {
    // The usual reading in station names, where Unihan's first one differs.
    {U'行', "hang"},
    {U'宿', "xiu"},
    // Readings the station suggestions rely on; Unihan gives them today, and
    // pinning them keeps a newer Unihan from moving them.
    {U'重', "zhong"},
    {U'长', "zhang"},
    {U'厦', "sha"},
    {U'都', "dou"},
    {U'藏', "cang"},
    {U'朝', "chao"},
    // These three have never had a reading in the program's table.
    {U'佛', ""},
    {U'给', ""},
    {U'髟', ""},
    // Unihan's first reading is a syllable outside the program's syllable
    // list; take the character's other dictionary reading instead.
    {U'剋', "ke"},
    {U'噷', "xin"},
    {U'挼', "ruo"},
    {U'谁', "shui"},
    {U'欻', "xu"},
    {U'歘', "xu"},
    {U'給', "ji"},
    // The only readings of these lie outside the syllable list.
    {U'囖', ""},
    {U'覅', ""},
    {U'黁', ""},
    {U'扥', ""},
    {U'扽', ""},
    {U'鞥', ""},
};

// Syllables in the list that no character uses.
const char* const kUnusedSyllables[] = {"", "jv", "qv", "xv"};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "pinyin-gen: " << message << '\n';
  std::exit(1);
}

// UTF-8 to code points; fails on ill-formed input.
std::u32string decodeUtf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = text[i];
    int length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) fail("ill-formed UTF-8 in \"" + text + "\"");
    char32_t cp = length == 1 ? c : c & (0x7F >> length);
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(cp);
    i += length;
  }
  return out;
}

char plainLetter(char32_t cp) {
  if (cp >= U'a' && cp <= U'z') return static_cast<char>(cp);
  switch (cp) {
    case U'ā': case U'á': case U'ǎ': case U'à': return 'a';
    case U'ē': case U'é': case U'ě': case U'è': return 'e';
    case U'ī': case U'í': case U'ǐ': case U'ì': return 'i';
    case U'ō': case U'ó': case U'ǒ': case U'ò': return 'o';
    case U'ū': case U'ú': case U'ǔ': case U'ù': return 'u';
    case U'ü': case U'ǖ': case U'ǘ': case U'ǚ': case U'ǜ': return 'v';
    case U'ḿ': return 'm';
    case U'ń': case U'ň': case U'ǹ': return 'n';
    default: return 0;
  }
}

// "lüè" -> "lue", "nǚ" -> "nv", "zhuāng" -> "zhuang".
std::string plainSyllable(const std::string& reading) {
  std::string out;
  for (char32_t cp : decodeUtf8(reading)) {
    if (cp >= 0x300 && cp <= 0x36F) continue;  // a combining tone mark
    const char letter = plainLetter(cp);
    if (!letter) fail("unexpected letter in reading \"" + reading + "\"");
    out += letter;
  }
  if (out == "lve" || out == "nve") out[1] = 'u';
  if (out.empty() || out.size() > 6) fail("reading \"" + reading + "\" is not a syllable of 1 to 6 letters");
  return out;
}

// The first kMandarin reading of each code point, with its tone marks, from
// Unihan_Readings.txt.
std::map<char32_t, std::string> readMandarin(std::istream& in) {
  std::map<char32_t, std::string> readings;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab1 == std::string::npos || tab2 == std::string::npos || line.compare(0, 2, "U+") != 0) continue;
    if (line.compare(tab1 + 1, tab2 - tab1 - 1, "kMandarin") != 0) continue;
    const char32_t cp = static_cast<char32_t>(std::stoul(line.substr(2, tab1 - 2), nullptr, 16));
    const std::size_t end = line.find(' ', tab2 + 1);
    readings[cp] = line.substr(tab2 + 1, end == std::string::npos ? end : end - tab2 - 1);
  }
  if (readings.empty()) fail("no kMandarin readings on standard input");
  return readings;
}

// The character of a GBK double-byte code, if the code holds exactly one.
std::optional<char32_t> gbkCharacter(iconv_t cd, unsigned char lead, unsigned char trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  char32_t out[2] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t inLeft = sizeof in;
  std::size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
      outLeft != sizeof out - sizeof(char32_t))
    return std::nullopt;
  return out[0];
}

bool isIdeograph(char32_t cp) {
  return (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF);
}

// Rows 0xA1 to 0xA9 hold symbols, 0xFE radicals and components; neither
// gets a reading.
bool rowWithoutReadings(unsigned char lead) { return (lead >= 0xA1 && lead <= 0xA9) || lead == 0xFE; }

using Grid = std::vector<std::vector<std::string>>;

// The syllable of a character: its override, else its plain Unihan reading,
// else none ("").
std::string syllableOf(char32_t cp, const std::map<char32_t, std::string>& mandarin) {
  for (const Override& o : kOverrides)
    if (o.character == cp) return o.syllable;
  const auto found = mandarin.find(cp);
  return found == mandarin.end() ? std::string() : plainSyllable(found->second);
}

Grid readingGrid(const std::map<char32_t, std::string>& mandarin) {
  iconv_t cd = iconv_open("UTF-32LE", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) fail("iconv cannot convert from GBK");
  Grid grid(kRows, std::vector<std::string>(kColumns));
  for (int row = 0; row < kRows; ++row) {
    const unsigned char lead = static_cast<unsigned char>(0x81 + row);
    if (rowWithoutReadings(lead)) continue;
    for (int column = 0; column < kColumns; ++column) {
      const unsigned char trail = static_cast<unsigned char>(0x40 + column);
      if (trail == 0x7F) continue;
      const std::optional<char32_t> cp = gbkCharacter(cd, lead, trail);
      if (!cp || !isIdeograph(*cp)) continue;
      grid[row][column] = syllableOf(*cp, mandarin);
    }
  }
  iconv_close(cd);
  return grid;
}

std::vector<std::string> syllableList(const Grid& grid) {
  std::set<std::string> syllables(std::begin(kUnusedSyllables), std::end(kUnusedSyllables));
  for (const auto& row : grid) syllables.insert(row.begin(), row.end());
  if (syllables.size() != kSyllableCount)
    fail("the readings give " + std::to_string(syllables.size()) + " syllables, not " +
         std::to_string(kSyllableCount));
  return {syllables.begin(), syllables.end()};
}

void writeSource(std::ostream& out, const Grid& grid, const std::vector<std::string>& syllables) {
  out << "// SPDX-License-Identifier: GPL-3.0-or-later\n"
         "// Generated by tools/pinyin-gen from Unihan_Readings.txt; do not edit.\n"
         "// bzcat /usr/share/unicode/Unihan_Readings.txt.bz2 | pinyin-gen > pinyin_tables.cpp\n\n"
         "#include \"stations/pinyin_tables.h\"\n\n"
         "namespace corvaly {\n\n"
         "const std::string_view pinyinSyllables[kPinyinSyllableCount] = {";
  for (std::size_t i = 0; i < syllables.size(); ++i)
    out << (i % 10 ? " " : "\n    ") << '"' << syllables[i] << "\",";
  out << "\n};\n\n"
         "// Row: lead byte - 0x81; column: trail byte - 0x40; entry: 1-based\n"
         "// syllable number, 0 for no reading.\n"
         "const std::uint16_t pinyinIndex[kPinyinRows][kPinyinColumns] = {\n";
  std::map<std::string, int> number;
  for (std::size_t i = 0; i < syllables.size(); ++i) number[syllables[i]] = static_cast<int>(i) + 1;
  for (int row = 0; row < kRows; ++row) {
    char lead[8];
    std::snprintf(lead, sizeof lead, "%02X", 0x81 + row);
    bool empty = true;
    for (const std::string& s : grid[row]) empty = empty && s.empty();
    if (empty) {
      out << "    {},  // " << lead << '\n';
      continue;
    }
    out << "    {  // " << lead;
    for (int column = 0; column < kColumns; ++column)
      out << (column % 16 ? " " : "\n        ") << (grid[row][column].empty() ? 0 : number[grid[row][column]]) << ',';
    out << "\n    },\n";
  }
  out << "};\n\n}  // namespace corvaly\n";
}

}  // namespace

int main() {
  const Grid grid = readingGrid(readMandarin(std::cin));
  writeSource(std::cout, grid, syllableList(grid));
  return std::cout.flush() ? 0 : 1;
}
