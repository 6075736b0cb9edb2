// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three stand-in transfer boards: their result pages, built from posts
// that the tests give or that the running demo makes up, a few more every
// few seconds.

#include <QDate>
#include <QDateTime>
#include <string>
#include <vector>

namespace corvaly::demo {

// One transfer post; UTF-8 texts.
struct ResalePost {
  std::string id;  // names the post's page; its letter case is kept
  std::string trainNo;
  std::string from, to;  // stations
  std::string seat;      // 硬卧, 二等座, 无座 ...
  int count = 1;
  QDate departDate;
  QDateTime postTime;
};

enum class ResaleBoard { S58, Huoche, Huochepiao };

// Result pages. Board 1 links its posts on linkHost and writes month-day
// dates; board 2 writes whole dates; board 3 links relative to its own host
// and is GBK, the others UTF-8.
std::string resale58Page(const std::string& linkHost, const std::vector<ResalePost>& posts);
std::string resaleHuochePage(const std::string& host, const std::vector<ResalePost>& posts);
std::string resaleHuochepiaoPage(const std::vector<ResalePost>& posts);

// The posts a board lists at `now` for a route or a train (UTF-8; a train
// wins), newest first, for a server that started at `start`: eight at start,
// one more every four seconds. Some depart before today, some repeat an
// earlier post's address in other letter case, some sell 无座 or 一等座.
std::vector<ResalePost> demoResalePosts(ResaleBoard board, const std::string& from, const std::string& to,
                                        const std::string& trainNo, const QDateTime& start, const QDateTime& now);

}  // namespace corvaly::demo
