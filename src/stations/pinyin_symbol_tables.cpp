// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/pinyin_tables.h"

namespace corvaly {

const std::string_view numberedSymbolText[94] = {
    // A1-AA: small Roman numerals
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    // AB-B0: unassigned
    "", "", "", "", "", "",
    // B1-C4: numbers with a full stop
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
    // C5-D8: parenthesised numbers
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
    // D9-E2: circled numbers
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    // E3-E4: unassigned
    "", "",
    // E5-EE: parenthesised ideographic numbers
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    // EF-F0: unassigned
    "", "",
    // F1-FC: capital Roman numerals
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
    // FD-FE: unassigned
    "", "",
};

const std::string_view greekLetterText[24] = {
    "a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l", "m",
    "n", "x", "o", "p", "r", "s", "t", "u", "ph", "kh", "ps", "o",
};

}  // namespace corvaly
