// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The invented trains behind the stand-in sites. Real station names, made-up
// trains: every train is generated from a fixed seed, so the same build always
// serves the same timetable. Station names are UTF-8; the pages convert them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvaly::demo {

enum class DemoTrainClass { G, D, C, Z, T, K, L, Plain };

// Times count minutes from 00:00 of the day the train leaves its origin, so a
// stop on the next day is above 1440; -1 where there is none (arrival at the
// origin, departure at the terminus).
struct DemoStop {
  std::string station;
  int arrive = -1;
  int depart = -1;
  int km = 0;  // from the train's origin
};

struct DemoTrain {
  std::string number;  // "G1", "K47", "1461"
  DemoTrainClass trainClass = DemoTrainClass::Plain;
  std::vector<DemoStop> stops;  // in running order, origin first
};

// Fares in tenths of a yuan; 0 where the train sells no such place.
// High-speed, motor and intercity trains sell seats only: hardSeat is the
// second-class and softSeat the first-class seat.
struct DemoPrices {
  int hardSeat = 0;
  int softSeat = 0;
  int hardSleeperUpper = 0;
  int hardSleeperMiddle = 0;
  int hardSleeperLower = 0;
  int softSleeperUpper = 0;
  int softSleeperLower = 0;
};

// One train between two of its stops, from before to.
struct DemoLeg {
  const DemoTrain* train = nullptr;
  std::size_t from = 0;  // stop indexes
  std::size_t to = 0;

  const DemoStop& fromStop() const { return train->stops[from]; }
  const DemoStop& toStop() const { return train->stops[to]; }
  int km() const { return toStop().km - fromStop().km; }
  int minutes() const { return toStop().arrive - fromStop().depart; }
  DemoPrices prices() const;
};

const std::vector<DemoTrain>& demoTrains();

// A query names a station or a city: "北京" matches 北京, 北京南, 北京西, 北京东 and
// 北京北, "上海" also 上海虹桥; a full station name such as 北京南 matches itself.
bool demoStationMatches(std::string_view station, std::string_view query);

// Every train that stops at a station matching `from` and later at one
// matching `to`, ordered by departure time of day (then train number).
std::vector<DemoLeg> demoTrainsBetween(std::string_view from, std::string_view to);

// The station whose full pinyin in lower case is `pinyin` ("beijingnan"), as
// the sites' addresses name it; empty when no demo train stops there.
std::string demoStationByPinyin(std::string_view pinyin);

// Exact train number, or nullptr.
const DemoTrain* demoTrainByNumber(std::string_view number);

// The extra run beside a regular train, which busy city pairs also list: a
// motor-train set ("D5121") beside a motor train, a relief train ("L5121")
// beside any other. It makes the regular train's stops 23 minutes later.
std::string demoReliefNumber(const DemoTrain& regular);
DemoTrainClass demoReliefClass(const DemoTrain& regular);
// The extra run of that number, as the timetable gives it; std::nullopt for
// any other number.
std::optional<DemoTrain> demoReliefRun(std::string_view number);
constexpr int kDemoReliefDelay = 23;  // minutes

DemoPrices demoPrices(DemoTrainClass trainClass, int km);

// "08:05" for a time in minutes (any day).
std::string demoClock(int minutes);

// "158.5" or "159" for tenths of a yuan.
std::string demoPrice(int tenths);

// The class as the sites name it: 高速, 动车, 城际, 直达, 特快, 快速, 临客, 普快.
std::string demoClassName(DemoTrainClass trainClass);

}  // namespace corvaly::demo
