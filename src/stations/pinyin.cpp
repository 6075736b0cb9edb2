// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/pinyin.h"

#include "stations/pinyin_tables.h"

namespace corvaly {

namespace {

// Turns GBK text into pinyin letters and digits. getPinyin walks the bytes, treats single ones
// itself and hands each pair to appendDoubleByte, which picks a lookup table by the lead byte and
// reports whether the pair has a reading. stationPinyin runs the same walk with full syllables and
// then lowers the capitals.
bool isAsciiLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upperAscii(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

void appendUpper(std::string& out, std::string_view text) {
  for (unsigned char c : text) out += upperAscii(c);
}

// The piece of one double-byte character; false when it has no reading.
bool appendDoubleByte(std::string& out, unsigned char lead, unsigned char trail, int flags) {
  switch (lead) {
    case 0xA2:  // numbered symbols; the unassigned codes give nothing
      if (trail < 0xA1 || trail > 0xFE) return false;
      // An unassigned code appends an empty string yet still returns true, so it never becomes
      // "?".
      out += numberedSymbolText[trail - 0xA1];
      return true;
    case 0xA3: {  // full-width ASCII, case kept
      // Full-width codes sit 0x80 above their ASCII twins: trail 0xC1 gives 0x41, "A".
      const unsigned char c = static_cast<unsigned char>(trail - 0x80);
      if ((flags & kPinyinKeepOthers) || isAsciiLetterOrDigit(c)) out += static_cast<char>(c);
      return true;
    }
    case 0xA6:  // Greek capitals, then small letters
      if (trail >= 0xA1 && trail <= 0xB8) {
        appendUpper(out, greekLetterText[trail - 0xA1]);
        return true;
      }
      if (trail >= 0xC1 && trail <= 0xD8) {
        appendUpper(out, greekLetterText[trail - 0xC1]);
        return true;
      }
      return false;
    default: {
      // 0xFF is no GBK character byte and lies outside the table.
      if (lead == 0xFF || trail == 0xFF) return false;
      // The caller guarantees lead >= 0x81 and trail >= 0x40, so neither index is negative.
      // Entries count from 1 because 0 stands for no reading.
      const int number = pinyinIndex[lead - 0x81][trail - 0x40];
      if (number == 0) return false;
      const std::string_view syllable = pinyinSyllables[number - 1];
      appendUpper(out, (flags & kPinyinFull) ? syllable : syllable.substr(0, 1));
      return true;
    }
  }
}

}  // namespace

std::string getPinyin(std::string_view gbk, int flags, int maxLength) {
  std::string out;
  if (flags < 0 || maxLength <= 0) return out;
  for (std::size_t i = 0; i < gbk.size();) {
    const unsigned char c = gbk[i];
    // A lead byte at the very end gets 0 as its partner and so takes the single-byte branch below.
    const unsigned char next = i + 1 < gbk.size() ? gbk[i + 1] : 0;
    if (c < 0x81 || next < 0x40) {
      if ((flags & kPinyinKeepOthers) || isAsciiLetterOrDigit(c)) out += upperAscii(c);
      ++i;
      continue;
    }
    if (!appendDoubleByte(out, c, next, flags) && (flags & kPinyinMarkUnknown)) out += '?';
    i += 2;
  }
  // The limit counts bytes of output and is applied last, so it can cut a syllable in the middle.
  if (out.size() > static_cast<std::size_t>(maxLength)) out.resize(maxLength);
  return out;
}

std::string stationPinyin(std::string_view gbk) {
  std::string pinyin = getPinyin(gbk, kPinyinFull, 255);
  for (char& c : pinyin)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return pinyin;
}

}  // namespace corvaly
