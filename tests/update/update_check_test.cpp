// The update description read against the running release, and the check
// against the stand-in update server.

#include "update/update_check.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <string>
#include <vector>

#include "fetch/http_fetch.h"
#include "pages/demo_sites.h"
#include "support/local_server.h"
#include "support/qt_wait.h"
#include "update/update_check_worker.h"

namespace corvaly {
namespace {

constexpr std::int64_t kBuiltIn = 201101061555;
const std::string kUrl = "http://updates.example/corvaly-v0.6.exe";

struct DescriptionCase {
  const char* name;
  std::string text;
  bool offered;  // kUrl comes back
};

std::string described(const std::string& versionDate) {
  return "{\"updateInfo\":{\"versionDate\":" + versionDate + ",\"url\":\"" + kUrl + "\"}}";
}

TEST(UpdateDescription, OffersOnlyAStrictlyNewerReleaseWithAnAddress) {
  const DescriptionCase cases[] = {
      {"equal date", described("201101061555"), false},
      {"greater by 1", described("201101061556"), true},
      {"older", described("201012312359"), false},
      {"digits as a string", described("\"201101061556\""), true},
      {"equal as a string", described("\"201101061555\""), false},
      {"blank and newline before the brace", " \n" + described("201101061556"), true},
      {"byte-order mark first", "\xEF\xBB\xBF" + described("201101061556"), true},
      {"blank between brace and key",
       "{ \"updateInfo\":{\"versionDate\":201101061556,\"url\":\"" + kUrl + "\"}}", false},
      {"another member first",
       "{\"note\":1,\"updateInfo\":{\"versionDate\":201101061556,\"url\":\"" + kUrl + "\"}}", false},
      {"url missing", "{\"updateInfo\":{\"versionDate\":201101061556}}", false},
      {"url not a text", "{\"updateInfo\":{\"versionDate\":201101061556,\"url\":7}}", false},
      {"versionDate missing", "{\"updateInfo\":{\"url\":\"" + kUrl + "\"}}", false},
      {"names match case", "{\"updateInfo\":{\"VersionDate\":201101061556,\"url\":\"" + kUrl + "\"}}", false},
      {"updateInfo not an object", "{\"updateInfo\":\"201101061556\"}", false},
      {"top level not an object", "[" + described("201101061556") + "]", false},
      {"not JSON", "<html>" + described("201101061556") + "</html>", false},
      {"number with a fraction", described("201101061556.0"), false},
      {"number with an exponent", described("2.01101061556e11"), false},
      {"string with a fraction", described("\"201101061556.5\""), false},
      {"string with a blank", described("\" 201101061556\""), false},
      {"largest 64-bit value", described("9223372036854775807"), true},
      {"one past the 64-bit range", described("9223372036854775808"), false},
      {"far past the 64-bit range", described("99999999999999999999"), false},
      {"string past the 64-bit range", described("\"9223372036854775808\""), false},
      {"negative", described("-201101061556"), false},
      {"empty text", "", false},
  };
  for (const DescriptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> url = newerReleaseUrl(c.text, kBuiltIn);
    if (c.offered) {
      ASSERT_TRUE(url.has_value());
      EXPECT_EQ(*url, kUrl);
    } else {
      EXPECT_FALSE(url.has_value()) << *url;
    }
  }
}

TEST(UpdateCheck, TheStandInServerOffersANewerReleaseOnlyWhenAskedTo) {
  demo::DemoOptions running;
  running.host = "updates.example";
  demo::DemoOptions newer = running;
  newer.announceUpdate = true;
  test::LocalServer runningServer;
  demo::registerUpdateSite(runningServer.server(), running);
  runningServer.start();
  test::LocalServer newerServer;
  demo::registerUpdateSite(newerServer.server(), newer);
  newerServer.start();

  EXPECT_FALSE(checkForUpdate(runningServer.host(), kBuiltIn).has_value());
  const std::optional<std::string> url = checkForUpdate(newerServer.host(), kBuiltIn);
  ASSERT_TRUE(url.has_value());
  EXPECT_TRUE(url->starts_with("http://updates.example/")) << *url;
}

TEST(UpdateCheck, AnErrorPageOffersNothingAndNoServerIsAFetchFailure) {
  test::LocalServer server;
  server.server().Get("/updateInfo.html", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("<html>not here</html>", "text/html");
  });
  server.start();
  EXPECT_FALSE(checkForUpdate(server.host(), kBuiltIn).has_value());

  std::string gone;
  {
    test::LocalServer closed;
    closed.start();
    gone = closed.host();
  }
  EXPECT_THROW(checkForUpdate(gone, kBuiltIn), FetchError);
}

TEST(UpdateCheck, AnnouncesTheNewerReleaseOnTheInterfaceThread) {
  test::ensureApp();
  demo::DemoOptions newer;
  newer.host = "updates.example";
  newer.announceUpdate = true;
  test::LocalServer server;
  demo::registerUpdateSite(server.server(), newer);
  server.start();

  UpdateCheck check;
  std::vector<std::string> announced;
  QObject::connect(&check, &UpdateCheck::newerReleaseFound, [&](const std::string& address) {
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    announced.push_back(address);
  });
  check.start({server.host(), kBuiltIn, std::make_shared<Leaving>(), FetchLimits{}});
  ASSERT_TRUE(test::waitUntil([&] { return !announced.empty(); }));
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_TRUE(announced[0].starts_with("http://updates.example/")) << announced[0];
}

}  // namespace
}  // namespace corvaly
