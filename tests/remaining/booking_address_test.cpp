// SPDX-License-Identifier: GPL-3.0-or-later
// The purchase page's address for a hit: values encoded, web addresses only.

#include "remaining/booking_address.h"

#include <gtest/gtest.h>

#include "core/gbk.h"

namespace corvaly {
namespace {

const BookingValues kValues{utf8ToGbk("北京"), "shanghai hongqiao", "2027-01-20", "G1"};

TEST(BookingAddress, ValuesAreEncodedWhole) {
  const struct {
    const char* addressTemplate;
    std::optional<std::string> address;
  } cases[] = {
      {"http://127.0.0.1:8402/{from}-{to}.html?date={date}&checi={train}",
       "http://127.0.0.1:8402/%B1%B1%BE%A9-shanghai%20hongqiao.html?date=2027-01-20&checi=G1"},
      {"HTTPS://book.example/q?t={train}&t2={train}#{date}", "HTTPS://book.example/q?t=G1&t2=G1#2027-01-20"},
      {"https://book.example/{price}", std::nullopt},  // no such field: the braces stay and do not read
  };
  for (const auto& c : cases)
    EXPECT_EQ(bookingAddress(c.addressTemplate, kValues), c.address) << c.addressTemplate;

  // A value cannot reach past its own place in the address.
  const BookingValues hostile{"x/../../admin?a=1#", "javascript:alert(1)", "a&b=c", "G1 \r\nX"};
  EXPECT_EQ(bookingAddress("http://h.example/{from}?to={to}&d={date}&t={train}", hostile),
            "http://h.example/"
            "x%2F..%2F..%2Fadmin%3Fa%3D1%23?to=javascript%3Aalert%281%29&d=a%26b%3Dc&t=G1%20%0D%0AX");
  EXPECT_EQ(bookingAddress("{to}//h.example/", hostile), std::nullopt);
}

TEST(BookingAddress, OnlyWebAddressesAreMade) {
  for (const char* addressTemplate :
       {"file:///etc/passwd?{from}", "javascript:alert('{train}')", "ftp://h.example/{train}",
        "mailto:a@b.example", "http:///no-host/{train}", "/relative/{train}", "", "http://h.example/a b",
        "http://h.ex\x01ample/"})
    EXPECT_EQ(bookingAddress(addressTemplate, kValues), std::nullopt) << addressTemplate;
}

// A train's page: the template with the stations' pinyin, or without one
// the remaining-ticket site's query page of that train.
TEST(BookingAddress, ATrainsPageFromTheTemplateOrTheRemainingSite) {
  const std::string from = utf8ToGbk("北京"), to = utf8ToGbk("上海");
  EXPECT_EQ(trainBookingAddress("", "127.0.0.1:8402", from, to, "2027-01-20", "G1"),
            "http://127.0.0.1:8402/beijing-shanghai.html?date=2027-01-20&checi=G1&page=");
  EXPECT_EQ(trainBookingAddress("https://book.example/{from}/{to}?d={date}&t={train}", "unused", from, to,
                                "2027-01-20", "G1"),
            "https://book.example/beijing/shanghai?d=2027-01-20&t=G1");
  EXPECT_EQ(trainBookingAddress("javascript:alert('{train}')", "h", from, to, "2027-01-20", "G1"),
            std::nullopt);
  EXPECT_EQ(trainBookingAddress("", "127.0.0.1:8402", from, to, "20.01.2027", "G1"), std::nullopt);
}

}  // namespace
}  // namespace corvaly
