// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One collected transfer post and the eight grid columns it shows in. The
// resale grid, the command line's TSV and its JSON all read the records
// through the tables here.

#include <QDateTime>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace corvaly {

// GBK texts as the field rules cut them, and the redraw's flag.
struct ResalePost {
  std::string serialNo;  // size of the list when the post was admitted
  std::string trainNo;   // a post without one is never admitted
  std::string startStation;
  std::string endStation;
  std::string seatType;  // as the site writes it
  std::string ticketCount;
  std::string departDate;  // yyyy-mm-dd, or the site's own text (source 2)
  std::string postTime;    // an age ("3小时", "一分钟内") or a date text
  std::string extraInfo;   // always "--"
  std::string postURL;     // the key against duplicates
  std::string sourceName;  // "58同城", "火车网", "火车票网"
  std::string newMark;     // "新" until the post is opened
  std::int32_t shown = 0;  // -1 once drawn in the grid
  // When the post went up, read with postTime, so that the grid's age can
  // follow the clock; invalid when the board's text tells no moment.
  QDateTime postedAt;
};

struct ResaleFieldInfo {
  const char* name;
  std::string ResalePost::*member;
};

// The twelve text fields in record order.
inline constexpr ResaleFieldInfo kResalePostFields[] = {
    {"serialNo", &ResalePost::serialNo},         {"trainNo", &ResalePost::trainNo},
    {"startStation", &ResalePost::startStation}, {"endStation", &ResalePost::endStation},
    {"seatType", &ResalePost::seatType},         {"ticketCount", &ResalePost::ticketCount},
    {"departDate", &ResalePost::departDate},     {"postTime", &ResalePost::postTime},
    {"extraInfo", &ResalePost::extraInfo},       {"postURL", &ResalePost::postURL},
    {"sourceName", &ResalePost::sourceName},     {"newMark", &ResalePost::newMark},
};

std::vector<std::string> resalePostFieldNames();
std::vector<std::string> resalePostFieldValues(const ResalePost& record);

// The grid's columns, left to right; column 0 is hidden.
inline constexpr int kResaleGridColumns = 8;
struct ResaleColumnInfo {
  const char* name;    // for the command line
  const char* header;  // UTF-8, as the grid shows it
  int width;
};
inline constexpr std::array<ResaleColumnInfo, kResaleGridColumns> kResaleColumns = {{
    {"serialNo", "", 2},
    {"newMark", "", 50},
    {"trainNo", "车次", 80},
    {"route", "出发站 - 到达站", 150},
    {"seatType", "席 别", 50},
    {"ticketCount", "票数", 50},
    {"departDate", "发车日期", 80},
    {"postTime", "发布时间", 120},
}};

using ResaleGridCells = std::array<std::string, kResaleGridColumns>;
// Column 3 joins the stations with "-" and no blanks.
ResaleGridCells gridCellsOf(const ResalePost& record);

}  // namespace corvaly
