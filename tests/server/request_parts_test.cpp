// SPDX-License-Identifier: GPL-3.0-or-later
// What the server reads of a request itself: where it listens, query
// strings and JSON bodies.
#include "server/request_parts.h"

#include <gtest/gtest.h>

#include "server/listen_address.h"

namespace corvaly {
namespace {

// Pins down what the readers of listen addresses, query strings and JSON bodies accept, and that
// they return an empty optional for the rest instead of a partial result. Each reader is a plain
// function from text to value, so the tests are tables and a few built strings, with no server
// running. The inputs sit on both sides of each rule, such as ports 0 and 65536 for the range.
TEST(ListenAddress, OnlyLoopbackAddressesAreThisMachineAlone) {
  struct Case {
    const char* text;
    bool valid;
    bool loopback;
  };
  // A port is required, an IPv6 host needs both brackets, and brackets take no name. A name other
  // than localhost is valid but not loopback.
  const Case cases[] = {
      {"127.0.0.1:17890", true, true},    {"127.8.9.1:80", true, true},      {"localhost:17890", true, true},
      {"[::1]:17890", true, true},        {"0.0.0.0:17890", true, false},    {"[::]:17890", true, false},
      {"192.168.1.5:17890", true, false}, {"nas.local:17890", true, false},  {"127.0.0.1", false, false},
      {"127.0.0.1:0", false, false},      {"127.0.0.1:65536", false, false}, {"127.0.0.1:80x", false, false},
      {"::1:17890", false, false},        {"[::1:17890", false, false},      {"[nas]:17890", false, false},
      {":17890", false, false},
  };
  for (const Case& c : cases) {
    const auto address = readListenAddress(c.text);
    ASSERT_EQ(address.has_value(), c.valid) << c.text;
    if (address) {
      EXPECT_EQ(isLoopbackOnly(*address), c.loopback) << c.text;
    }
  }
  EXPECT_EQ(readListenAddress("[::1]:8080")->host, "::1");
  EXPECT_EQ(readListenAddress("[::1]:8080")->port, 8080);
}

TEST(RequestParts, AQueryStringIsReadWholeOrRefused) {
  using Items = std::map<std::string, std::string>;
  // In q=a+b%2Bc the plus becomes a space and %2B a plus. An empty item between two & is skipped,
  // but a repeated or empty name refuses the whole string.
  const std::vector<std::pair<std::string, std::optional<Items>>> cases = {
      {"", Items{}},
      {"from=%E5%8C%97%E4%BA%AC&date=2027-01-20", Items{{"from", "北京"}, {"date", "2027-01-20"}}},
      {"q=a+b%2Bc&&flag", Items{{"q", "a b+c"}, {"flag", ""}}},
      {"x=%4", std::nullopt},
      {"x=%zz", std::nullopt},
      {"x=%", std::nullopt},
      {"x=1&x=2", std::nullopt},
      {"=1", std::nullopt},
      {"a=%00", Items{{"a", std::string(1, '\0')}}},
  };
  for (const auto& [query, items] : cases) EXPECT_EQ(readQueryString(query), items) << query;

  std::string many;
  // The 33 items come to only 188 characters, so it is their number that is refused here, while
  // the next check is about length.
  for (int i = 0; i < 33; ++i) many += "k" + std::to_string(i) + "=1&";
  EXPECT_FALSE(readQueryString(many));
  EXPECT_FALSE(readQueryString("a=" + std::string(5000, 'x')));
}

TEST(RequestParts, AJsonBodyIsOneObjectWithinTheLimits) {
  EXPECT_EQ((*readJsonBody(R"({"from":"北京","days":[1,2]})"))["from"], "北京");
  // Nine arrays inside the object make ten levels, which is too deep; the six arrays accepted
  // below make seven.
  std::string deep = std::string(9, '[') + std::string(9, ']');
  for (const std::string& bad :
       {std::string("[1]"), std::string("\"x\""), std::string("{\"a\":"), std::string("{\"a\":\"\xff\"}"),
        "{\"a\":" + deep + "}", "{\"a\":\"" + std::string(70 * 1024, 'x') + "\"}", std::string("")})
    EXPECT_FALSE(readJsonBody(bad)) << bad.substr(0, 40);
  EXPECT_TRUE(readJsonBody("{\"a\":" + std::string(6, '[') + std::string(6, ']') + "}"));
}

}  // namespace
}  // namespace corvaly
