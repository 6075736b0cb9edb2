#pragma once
// One collected transfer post and the eight grid columns it shows in. The
// resale grid, the command line's TSV and its JSON all read the records
// through the tables here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace corvaly {

// GBK texts as the field rules cut them, and the redraw's flag.
struct TInfo_SP {
  std::string serialNo;     // size of spList when the post was admitted
  std::string trainNo;      // a post without one is never admitted
  std::string startStation;
  std::string endStation;
  std::string seatType;     // as the site writes it
  std::string ticketCount;
  std::string departDate;   // yyyy-mm-dd, or the site's own text (source 2)
  std::string postTime;     // an age ("3小时", "一分钟内") or a date text
  std::string extraInfo;    // always "--"
  std::string postURL;      // the key against duplicates
  std::string sourceName;   // "58同城", "火车网", "火车票网"
  std::string newMark;      // "新" until the post is opened
  std::int32_t shown = 0;   // -1 once drawn in the grid
};

struct SpFieldInfo {
  const char* name;
  std::string TInfo_SP::*member;
};

// The twelve text fields in record order.
inline constexpr SpFieldInfo kSpFields[] = {
    {"serialNo", &TInfo_SP::serialNo},       {"trainNo", &TInfo_SP::trainNo},
    {"startStation", &TInfo_SP::startStation}, {"endStation", &TInfo_SP::endStation},
    {"seatType", &TInfo_SP::seatType},       {"ticketCount", &TInfo_SP::ticketCount},
    {"departDate", &TInfo_SP::departDate},   {"postTime", &TInfo_SP::postTime},
    {"extraInfo", &TInfo_SP::extraInfo},     {"postURL", &TInfo_SP::postURL},
    {"sourceName", &TInfo_SP::sourceName},   {"newMark", &TInfo_SP::newMark},
};

std::vector<std::string> spFieldNames();
std::vector<std::string> spFieldValues(const TInfo_SP& record);

// The grid's columns, left to right; column 0 is hidden.
inline constexpr int kSpGridColumns = 8;
struct SpColumnInfo {
  const char* name;    // for the command line
  const char* header;  // UTF-8, as the grid shows it
  int width;
};
inline constexpr std::array<SpColumnInfo, kSpGridColumns> kSpColumns = {{
    {"serialNo", "", 2},
    {"newMark", "", 50},
    {"trainNo", "车次", 80},
    {"route", "出发站 - 到达站", 150},
    {"seatType", "席 别", 50},
    {"ticketCount", "票数", 50},
    {"departDate", "发车日期", 80},
    {"postTime", "发布时间", 120},
}};

using SpGridCells = std::array<std::string, kSpGridColumns>;
// Column 3 joins the stations with "-" and no blanks.
SpGridCells spGridCells(const TInfo_SP& record);

}  // namespace corvaly
