// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/demo_trains.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>

#include "core/gbk.h"
#include "stations/pinyin.h"

namespace corvaly::demo {

namespace {

// Makes up a complete timetable from a few tables and answers questions about it: trains between
// two stations, a train by number, relief trains, fares and station names by pinyin. generate()
// turns each row of kFamilies into trains both ways, drawing stops and times from a hash of the
// train number, so each run of the program gets the same trains. demoTrains() builds the list
// once, on first use; legs point into it and relief numbers come from positions in it, so it must
// not change afterwards. Times are minutes after midnight of the first day and may pass 1440;
// fares are tenths of a yuan.
struct RouteStation {
  const char* name;
  // Distance from the line's first station. Only differences are used, so a stretch may start
  // anywhere on the line.
  int km;
};

using Route = std::vector<RouteStation>;

// Lines with rounded real distances; trains run on a stretch of one line.
const Route kJinghuHighSpeed = {{"北京南", 0},    {"天津南", 122},  {"沧州西", 219},   {"济南西", 406},
                                {"泰安", 465},    {"曲阜东", 535},  {"滕州东", 589},   {"枣庄", 627},
                                {"徐州", 688},    {"宿州", 767},    {"蚌埠南", 844},   {"滁州", 959},
                                {"南京南", 1023}, {"镇江南", 1088}, {"常州北", 1153},  {"无锡东", 1210},
                                {"苏州", 1237},   {"昆山南", 1268}, {"上海虹桥", 1318}};
const Route kJinghu = {{"北京", 0},    {"天津", 137},  {"沧州", 232},  {"德州", 314},  {"济南", 495},
                       {"泰安", 561},  {"徐州", 814},  {"蚌埠", 979},  {"南京", 1160}, {"镇江", 1228},
                       {"常州", 1297}, {"无锡", 1336}, {"苏州", 1378}, {"昆山", 1415}, {"上海", 1463}};
const Route kJingjin = {{"北京南", 0}, {"天津", 120}};
const Route kHuning = {{"上海", 0},   {"昆山南", 49}, {"苏州", 84}, {"无锡", 126},
                       {"常州", 165}, {"镇江", 236},  {"南京", 301}};
const Route kHuhangHighSpeed = {{"上海虹桥", 0}, {"嘉兴南", 84}, {"杭州", 159}};
const Route kHuhang = {{"上海南", 0}, {"松江", 40}, {"嘉兴", 98}, {"杭州", 201}};
const Route kHuhan = {{"上海", 0},   {"苏州", 84},  {"无锡", 126}, {"常州", 165}, {"南京", 301},
                      {"全椒", 361}, {"合肥", 457}, {"六安", 540}, {"汉口", 813}};
const Route kJingguang = {{"北京西", 0},  {"保定", 146},  {"石家庄", 277}, {"邯郸", 456},  {"安阳", 514},
                          {"新乡", 609},  {"郑州", 689},  {"许昌", 776},   {"漯河", 835},  {"驻马店", 919},
                          {"信阳", 1014}, {"武昌", 1225}, {"岳阳", 1440},  {"长沙", 1587}, {"株洲", 1638},
                          {"衡阳", 1772}, {"郴州", 1920}, {"韶关", 2072},  {"广州", 2294}};
const Route kJingguangHighSpeed = {{"北京西", 0},   {"保定东", 139},  {"石家庄", 281}, {"郑州", 693},
                                   {"信阳", 1017},  {"武汉", 1229},   {"岳阳", 1440},  {"长沙南", 1591},
                                   {"衡阳", 1767},  {"郴州西", 1950}, {"韶关", 2073},  {"清远", 2218},
                                   {"广州南", 2298}};
const Route kJingha = {{"北京", 0},   {"天津", 137}, {"唐山", 261},  {"秦皇岛", 415}, {"山海关", 432},
                       {"锦州", 619}, {"沈阳", 842}, {"四平", 1030}, {"长春", 1146},  {"哈尔滨", 1388}};
const Route kLonghai = {{"徐州", 0},   {"商丘", 146},   {"开封", 292}, {"郑州", 364},
                        {"洛阳", 488}, {"三门峡", 610}, {"渭南", 800}, {"西安", 860}};
const Route kZhengxi = {{"郑州", 0}, {"洛阳龙门", 137}, {"西安北", 455}};
const Route kJingxi = {{"北京西", 0},   {"保定", 146},  {"石家庄", 277}, {"邯郸", 456},
                       {"安阳", 514},   {"新乡", 609},  {"郑州", 689},   {"洛阳", 813},
                       {"三门峡", 935}, {"渭南", 1135}, {"西安", 1200}};
const Route kChengyu = {{"成都", 0}, {"资阳", 88}, {"内江", 189}, {"永川", 349}, {"重庆", 504}};
const Route kChengyuFast = {{"成都东", 0}, {"遂宁", 148}, {"重庆北", 300}};
const Route kShitai = {{"北京西", 0}, {"石家庄", 277}, {"阳泉", 400}, {"太原", 508}};
const Route kJiaoji = {{"北京南", 0}, {"天津", 120}, {"德州", 317}, {"济南", 419},
                       {"淄博", 529}, {"潍坊", 636}, {"青岛", 819}};
const Route kGuangshen = {{"广州东", 0}, {"深圳", 139}};

// A family of trains: `count` trains each way between two stations of a line,
// numbered from `firstNumber` (odd one way, even the other) and leaving every
// `spacing` minutes from `firstDepart`. Each train stops at a share of the
// stations between, chosen per train.
struct Family {
  const Route* route;
  // Both ends must be spelled exactly as in the route. For an unknown name stretch() returns an
  // empty route, and runTrain() needs at least a first station.
  const char* from;
  const char* to;
  DemoTrainClass trainClass;
  // Odd, so that the other direction gets the even number after it. A family takes 2 * count
  // numbers: 1 with a count of 30 covers G1 to G60, and the next family of that class must start
  // above that.
  int firstNumber;
  int count;
  int firstDepart;  // minutes after midnight
  // 0 where there is just one train each way, since it is never multiplied by more than 0 then.
  int spacing;
  // 0 runs through without a stop and 100 stops at every station between.
  int stopPercent;
};

constexpr int at(int hour, int minute) { return hour * 60 + minute; }

using C = DemoTrainClass;

// The order counts: a train's position in the generated list gives its relief number, so a row put
// in the middle renumbers the relief trains of all rows after it, while one added at the end
// leaves them alone. The regular trains of other rows keep their times either way, as these hang
// on their own numbers.
const Family kFamilies[] = {
    {&kJinghuHighSpeed, "北京南", "上海虹桥", C::G, 1, 30, at(7, 0), 24, 35},
    {&kJinghuHighSpeed, "北京南", "上海虹桥", C::G, 101, 30, at(6, 40), 25, 65},
    {&kJinghuHighSpeed, "北京南", "南京南", C::G, 201, 10, at(7, 20), 70, 60},
    {&kJinghuHighSpeed, "北京南", "济南西", C::G, 301, 8, at(7, 50), 95, 50},
    {&kJingjin, "北京南", "天津", C::C, 2001, 30, at(6, 30), 32, 0},
    {&kJinghu, "北京", "上海", C::Z, 1, 4, at(19, 0), 25, 0},
    {&kJinghu, "北京", "上海", C::T, 101, 4, at(16, 40), 95, 40},
    {&kJinghu, "北京", "上海", C::K, 101, 3, at(10, 20), 180, 85},
    {&kJinghu, "北京", "上海", C::Plain, 1461, 1, at(14, 30), 0, 100},
    {&kJinghu, "北京", "上海", C::D, 301, 3, at(21, 0), 10, 15},
    {&kJinghu, "北京", "南京", C::L, 101, 1, at(11, 10), 0, 75},
    {&kHuning, "上海", "南京", C::D, 5401, 16, at(6, 50), 55, 50},
    {&kHuning, "上海", "南京", C::G, 7001, 8, at(7, 10), 110, 30},
    {&kHuhangHighSpeed, "上海虹桥", "杭州", C::G, 7301, 10, at(7, 0), 80, 50},
    {&kHuhang, "上海南", "杭州", C::K, 801, 3, at(8, 10), 240, 100},
    {&kHuhan, "上海", "汉口", C::D, 3001, 6, at(7, 30), 120, 50},
    {&kJingguang, "北京西", "广州", C::Z, 11, 2, at(20, 0), 20, 15},
    {&kJingguang, "北京西", "广州", C::T, 15, 3, at(11, 0), 180, 45},
    {&kJingguang, "北京西", "广州", C::K, 599, 3, at(8, 30), 200, 85},
    {&kJingguang, "北京西", "广州", C::Plain, 1301, 1, at(9, 45), 0, 100},
    {&kJingguang, "北京西", "长沙", C::L, 201, 2, at(13, 20), 150, 70},
    {&kJingguangHighSpeed, "北京西", "广州南", C::G, 71, 10, at(8, 0), 65, 40},
    {&kJingguangHighSpeed, "武汉", "广州南", C::G, 1001, 12, at(7, 0), 60, 50},
    {&kJingguangHighSpeed, "北京西", "武汉", C::G, 501, 6, at(7, 40), 120, 50},
    {&kJingguangHighSpeed, "北京西", "郑州", C::G, 601, 6, at(7, 30), 110, 50},
    {&kJingguangHighSpeed, "北京西", "石家庄", C::G, 6701, 6, at(7, 10), 100, 0},
    {&kJingha, "北京", "哈尔滨", C::Z, 15, 2, at(20, 30), 25, 10},
    {&kJingha, "北京", "哈尔滨", C::T, 47, 2, at(17, 30), 120, 45},
    {&kJingha, "北京", "长春", C::K, 53, 2, at(9, 10), 300, 80},
    {&kJingha, "北京", "沈阳", C::D, 1, 8, at(7, 0), 90, 40},
    {&kLonghai, "徐州", "西安", C::K, 361, 3, at(8, 40), 240, 90},
    {&kZhengxi, "郑州", "西安北", C::G, 2001, 6, at(8, 0), 110, 30},
    {&kJingxi, "北京西", "西安", C::T, 41, 2, at(18, 0), 60, 40},
    {&kJingxi, "北京西", "西安", C::Plain, 73, 1, at(12, 5), 0, 100},
    {&kChengyu, "成都", "重庆", C::K, 141, 2, at(9, 0), 360, 100},
    {&kChengyu, "成都", "重庆", C::Plain, 581, 1, at(22, 10), 0, 100},
    {&kChengyuFast, "成都东", "重庆北", C::D, 5101, 8, at(7, 0), 90, 30},
    {&kShitai, "北京西", "太原", C::D, 2001, 6, at(7, 30), 130, 30},
    {&kShitai, "北京西", "太原", C::K, 701, 2, at(10, 50), 420, 100},
    {&kJiaoji, "北京南", "青岛", C::D, 51, 4, at(7, 20), 150, 50},
    {&kGuangshen, "广州东", "深圳", C::C, 7001, 12, at(7, 0), 60, 0},
};

// The fixed seed: changing it changes every generated timetable.
constexpr std::uint64_t kSeed = 20110106;

// One step of the SplitMix64 generator. Unsigned overflow wraps by definition, so the result is
// the same on every platform, which the standard library's distributions do not promise.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A stable pseudo-random number per train and purpose.
int roll(std::string_view number, int salt, int modulo) {
  // Gives 0 to modulo - 1. The salt keeps the draws for one train apart: the station index for
  // whether it stops, 100 and up for running time, 200 and up for the dwell, 300 for the
  // departure. These ranges stay apart as long as a route has fewer than 100 stations.
  std::uint64_t h = kSeed;
  // Read as unsigned char so that a byte above 127 is not sign-extended, which would make the hash
  // depend on the platform's char.
  for (unsigned char c : number) h = mix(h ^ c);
  return static_cast<int>(mix(h ^ static_cast<std::uint64_t>(salt)) % static_cast<std::uint64_t>(modulo));
}

struct Pace {
  // Speed between two stops; runTrain() adds a few minutes to each run on top.
  int kmPerHour;
  int dwell;  // minutes at an intermediate stop, before the per-stop variation
};

Pace paceOf(DemoTrainClass c) {
  switch (c) {
    case C::G:
      return {280, 2};
    case C::D:
      return {190, 2};
    case C::C:
      return {220, 1};
    case C::Z:
      return {125, 6};
    case C::T:
      return {105, 6};
    case C::K:
      return {85, 8};
    case C::L:
      return {78, 8};
    case C::Plain:
      return {68, 10};
  }
  // Reached only by a value outside the enumeration, which then runs like a Plain train.
  return {68, 10};
}

std::string prefixOf(DemoTrainClass c) {
  switch (c) {
    case C::G:
      return "G";
    case C::D:
      return "D";
    case C::C:
      return "C";
    case C::Z:
      return "Z";
    case C::T:
      return "T";
    case C::K:
      return "K";
    case C::L:
      return "L";
    case C::Plain:
      return "";
  }
  return "";
}

std::size_t indexOf(const Route& route, std::string_view name) {
  for (std::size_t i = 0; i < route.size(); ++i)
    if (name == route[i].name) return i;
  // The size stands for "not found", which stretch() tests for.
  return route.size();
}

// The stretch from `from` to `to` in running order, distances from `from`.
Route stretch(const Route& route, std::string_view from, std::string_view to) {
  const std::size_t a = indexOf(route, from);
  const std::size_t b = indexOf(route, to);
  Route out;
  // An unknown station, or the same one twice, gives an empty stretch.
  if (a >= route.size() || b >= route.size() || a == b) return out;
  const int step = a < b ? 1 : -1;
  // The index is unsigned, so adding -1 wraps round to one less. The end is tested inside the
  // loop, after the station is added: both ends are included, and the index never steps below 0
  // when the stretch ends at the first station.
  for (std::size_t i = a;; i += step) {
    // Counted from the starting station in either direction: from 南京 to 上海 on kHuning, 镇江 gets
    // |236 - 301| = 65.
    out.push_back({route[i].name, std::abs(route[i].km - route[a].km)});
    if (i == b) break;
  }
  return out;
}

DemoTrain runTrain(const Route& stations, DemoTrainClass trainClass, std::string number, int depart,
                   int stopPercent) {
  // The number is moved into the train here, so from now on only train.number may be read.
  DemoTrain train{std::move(number), trainClass, {}};
  const Pace pace = paceOf(trainClass);
  // -1 marks a time that does not exist: no arrival at the first station and, below, no departure
  // from the last.
  train.stops.push_back({stations.front().name, -1, depart, 0});
  int clock = depart;
  int lastKm = 0;
  for (std::size_t i = 1; i < stations.size(); ++i) {
    const bool last = i + 1 == stations.size();
    // The last station is always a stop. A skipped one leaves clock and lastKm alone, so the next
    // run covers the whole distance since the last real stop.
    if (!last && roll(train.number, static_cast<int>(i), 100) >= stopPercent) continue;
    const int km = stations[i].km;
    // Whole minutes at the class's speed, plus 3 to 6. A G train over 122 km takes 122 * 60 / 280
    // = 26, so 29 to 32 minutes.
    const int run =
        (km - lastKm) * 60 / pace.kmPerHour + 3 + roll(train.number, 100 + static_cast<int>(i), 4);
    const int arrive = clock + run;
    const int leave = last ? -1 : arrive + pace.dwell + roll(train.number, 200 + static_cast<int>(i), 3);
    train.stops.push_back({stations[i].name, arrive, leave, km});
    // Not wrapped at midnight: a night train goes on past 1440, so times along a train keep
    // rising. After the last station this is -1, but the loop ends there.
    clock = leave;
    lastKm = km;
  }
  return train;
}

std::vector<DemoTrain> generate() {
  std::vector<DemoTrain> trains;
  for (const Family& f : kFamilies) {
    const Route down = stretch(*f.route, f.from, f.to);
    const Route up = stretch(*f.route, f.to, f.from);
    for (int k = 0; k < f.count; ++k) {
      for (int direction = 0; direction < 2; ++direction) {
        // In the family starting at G1, k = 2 gives 1 + 4 = G5 one way and G6 the other.
        const std::string number = prefixOf(f.trainClass) + std::to_string(f.firstNumber + 2 * k + direction);
        // The roll of 0 to 4 becomes -6, -3, 0, 3 or 6 minutes, so departures do not look evenly
        // spaced.
        const int jitter = (roll(number, 300, 5) - 2) * 3;
        // For k = 1 in the K family of kJinghu this is 620 + 180 = 800, give or take 6: between
        // 13:14 and 13:26. The bounds keep the departure within the first day.
        const int depart = std::max(0, f.firstDepart + k * f.spacing + jitter) % 1440;
        trains.push_back(runTrain(direction == 0 ? down : up, f.trainClass, number, depart, f.stopPercent));
      }
    }
  }
  return trains;
}

// Half a yuan is the smallest fare step.
int fare(double yuan) { return static_cast<int>(std::lround(yuan * 2.0)) * 5; }

}  // namespace

const std::vector<DemoTrain>& demoTrains() {
  // Built at the first call, once even with several threads, and kept until the program ends, so
  // pointers to its trains stay valid.
  static const std::vector<DemoTrain> trains = generate();
  return trains;
}

bool demoStationMatches(std::string_view station, std::string_view query) {
  // An empty query matches nothing, although it would be a prefix of every name.
  if (query.empty() || station.substr(0, query.size()) != query) return false;
  const std::string_view rest = station.substr(query.size());
  // A city finds its stations by direction: 北京 matches 北京, 北京南 and 北京西, but 洛阳 does not match
  // 洛阳龙门. It does not work the other way round: 北京南 finds only itself.
  return rest.empty() || rest == "东" || rest == "南" || rest == "西" || rest == "北" || rest == "虹桥";
}

std::vector<DemoLeg> demoTrainsBetween(std::string_view from, std::string_view to) {
  std::vector<DemoLeg> legs;
  for (const DemoTrain& train : demoTrains()) {
    for (std::size_t i = 0; i < train.stops.size(); ++i) {
      if (!demoStationMatches(train.stops[i].station, from)) continue;
      // Searching only behind the boarding stop leaves out trains running the other way.
      for (std::size_t j = i + 1; j < train.stops.size(); ++j) {
        if (demoStationMatches(train.stops[j].station, to)) {
          legs.push_back({&train, i, j});
          // The first matching stop on each side counts, so a train gives at most one leg even
          // where it calls at two stations of one city.
          break;
        }
      }
      break;
    }
  }
  std::stable_sort(legs.begin(), legs.end(), [](const DemoLeg& a, const DemoLeg& b) {
    // Sorted by time of day, so a train that calls at 1500 minutes, 01:00 on its second day, comes
    // early. The boarding stop is never the last one, so its departure is not -1. Trains leaving
    // at the same minute keep the order of the list.
    return a.fromStop().depart % 1440 < b.fromStop().depart % 1440;
  });
  return legs;
}

// The number includes its class letter. The pointer leads into the shared list and is null for an
// unknown number.
const DemoTrain* demoTrainByNumber(std::string_view number) {
  for (const DemoTrain& train : demoTrains())
    if (train.number == number) return &train;
  return nullptr;
}

namespace {

constexpr int kReliefNumberBase = 5001;

bool isMotorTrain(DemoTrainClass c) { return c == C::G || c == C::D || c == C::C; }

}  // namespace

std::string demoReliefNumber(const DemoTrain& regular) {
  // The argument must be the element of demoTrains() itself and not a copy, since its position is
  // taken from its address. G11 stands at index 10, so its relief train is D5021.
  const int serial = kReliefNumberBase + 2 * static_cast<int>(&regular - demoTrains().data());
  return (isMotorTrain(regular.trainClass) ? "D" : "L") + std::to_string(serial);
}

// Must follow the same split as the letter in demoReliefNumber(): D for motor trains, L for the
// others.
DemoTrainClass demoReliefClass(const DemoTrain& regular) {
  return isMotorTrain(regular.trainClass) ? C::D : C::L;
}

std::optional<DemoTrain> demoReliefRun(std::string_view number) {
  for (const DemoTrain& regular : demoTrains()) {
    // The number is not taken apart; each regular train's relief number is worked out until one
    // fits.
    if (demoReliefNumber(regular) != number) continue;
    // Works on a copy, so the regular train keeps its times.
    DemoTrain run{std::string(number), demoReliefClass(regular), regular.stops};
    for (DemoStop& stop : run.stops) {
      // Only real times are shifted; the -1 at either end must stay what it is.
      if (stop.arrive >= 0) stop.arrive += kDemoReliefDelay;
      if (stop.depart >= 0) stop.depart += kDemoReliefDelay;
    }
    return run;
  }
  return std::nullopt;
}

DemoPrices DemoLeg::prices() const { return demoPrices(train->trainClass, km()); }

DemoPrices demoPrices(DemoTrainClass trainClass, int km) {
  // A fare that is not set below keeps the default of DemoPrices, so a class sells only what its
  // branch fills in.
  DemoPrices p;
  const double d = km;
  switch (trainClass) {
    case C::G:
      // The lower bound holds for short trips, here up to about 22 km. Over 1318 km it is 593.1
      // yuan, rounded to the half yuan: 5930 tenths.
      p.hardSeat = fare(std::max(10.0, d * 0.45));
      p.softSeat = fare(std::max(15.0, d * 0.72));
      return p;
    case C::D:
      p.hardSeat = fare(std::max(10.0, d * 0.30));
      p.softSeat = fare(std::max(12.0, d * 0.36));
      return p;
    case C::C:
      p.hardSeat = fare(std::max(10.0, d * 0.45));
      p.softSeat = fare(std::max(12.0, d * 0.55));
      return p;
    default:
      break;
  }
  // Yuan per kilometre; Z and T share the last rate.
  const double rate = trainClass == C::Plain ? 0.090
                      : trainClass == C::L   ? 0.100
                      : trainClass == C::K   ? 0.108
                                             : 0.122;
  const double seat = std::max(2.0, d * rate);
  // What a berth costs on top of the seat: at least 10 yuan, which holds up to about 117 km.
  const double sleeper = std::max(10.0, d * 0.085);
  // Z trains have no seat for sale, but the seat fare is still the base of their sleeper fares.
  if (trainClass != C::Z) p.hardSeat = fare(seat);
  if (trainClass == C::T) p.softSeat = fare(seat * 1.6);
  // A K train over 1463 km: seat 158.0 and berth 124.4 make 282.36 yuan, so 2825 tenths. The sum
  // is rounded once, not each part.
  p.hardSleeperUpper = fare(seat + sleeper);
  p.hardSleeperMiddle = fare(seat + sleeper * 1.09);
  p.hardSleeperLower = fare(seat + sleeper * 1.18);
  // L and Plain trains carry no soft sleepers.
  if (trainClass == C::Z || trainClass == C::T || trainClass == C::K) {
    p.softSleeperUpper = fare(seat * 1.6 + sleeper * 1.55);
    p.softSleeperLower = fare(seat * 1.6 + sleeper * 1.74);
  }
  return p;
}

std::string demoClock(int minutes) {
  // The second modulo brings negative input into range: 1500 gives 01:00 and -30 gives 23:30. The
  // -1 of a missing time would come out as 23:59, so callers must test for it first.
  const int m = ((minutes % 1440) + 1440) % 1440;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", m / 60, m % 60);
  return buf;
}

std::string demoPrice(int tenths) {
  // Expects an amount of 0 or more. 2825 becomes "282.5" and 5930 becomes "593", without a
  // trailing ".0".
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text;
}

std::string demoClassName(DemoTrainClass trainClass) {
  switch (trainClass) {
    case C::G:
      return "高速";
    case C::D:
      return "动车";
    case C::C:
      return "城际";
    case C::Z:
      return "直达";
    case C::T:
      return "特快";
    case C::K:
      return "快速";
    case C::L:
      return "临客";
    case C::Plain:
      return "普快";
  }
  return "普快";
}

std::string demoStationByPinyin(std::string_view pinyin) {
  // Filled at the first call and kept. std::less<> lets find() take the string_view without making
  // a string of it.
  static const std::map<std::string, std::string, std::less<>> stations = [] {
    std::map<std::string, std::string, std::less<>> map;
    // Only stations where some train stops are known here. If two share a pinyin, emplace keeps
    // the one met first.
    for (const DemoTrain& train : demoTrains())
      for (const DemoStop& stop : train.stops)
        map.emplace(stationPinyin(utf8ToGbk(stop.station)), stop.station);
    return map;
  }();
  const auto it = stations.find(pinyin);
  // An empty string means that no station has this pinyin.
  return it == stations.end() ? std::string() : it->second;
}

}  // namespace corvaly::demo
