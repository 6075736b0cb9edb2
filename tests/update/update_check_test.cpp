// SPDX-License-Identifier: GPL-3.0-or-later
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

// Feeds hand-written update descriptions to newerRelease, then runs checkForUpdate and UpdateCheck
// against an HTTP server on this machine. A release comes back only if its versionDate is above
// kBuiltIn and above the date fetched last, and its other members can be read. Otherwise the
// result is an empty optional, while a server that can't be reached is thrown as FetchError. Dates
// are compared as whole 64-bit numbers, so 201101061556 is the smallest one that counts as newer
// here.
constexpr std::int64_t kBuiltIn = 201101061555;
const std::string kUrl = "http://updates.example/corvaly-v0.6.exe";

struct DescriptionCase {
  const char* name;
  std::string text;
  bool offered;  // kUrl comes back
};

// versionDate is pasted in as raw JSON, so a case can pass a number, a quoted string or a
// malformed value. No blank stands between the brace and the updateInfo key, and the table below
// shows that this matters.
std::string described(const std::string& versionDate) {
  return "{\"updateInfo\":{\"versionDate\":" + versionDate + ",\"url\":\"" + kUrl + "\"}}";
}

TEST(UpdateDescription, OffersOnlyAStrictlyNewerReleaseWithAnAddress) {
  // Blanks or a byte-order mark before the first brace are accepted, but updateInfo must follow
  // that brace at once, even where the text is otherwise valid JSON. The value 2.01101061556e11
  // equals 201101061556 and is refused for its spelling alone. 9223372036854775808 has to be
  // refused outright: clamped to the 64-bit maximum it would pass as newer.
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
    const std::optional<ReleaseDescription> release = newerRelease(c.text, kBuiltIn);
    if (c.offered) {
      // Ends the test here when nothing came back, since the next lines read through the optional.
      ASSERT_TRUE(release.has_value());
      EXPECT_EQ(release->url, kUrl);
      // A description without a checksum is still offered, with sha256 left empty.
      EXPECT_EQ(release->sha256, "");
    } else {
      // The streamed url is evaluated only when the expectation fails, which is when release holds
      // a value.
      EXPECT_FALSE(release.has_value()) << release->url;
    }
  }
}

// member is a whole name and value, so a case can vary the name as well as the type. The date is
// one above kBuiltIn, which leaves the checksum to decide the result.
std::string withChecksum(const std::string& member) {
  return "{\"updateInfo\":{\"versionDate\":201101061556,\"url\":\"" + kUrl + "\"," + member + "}}";
}

TEST(UpdateDescription, AChecksumIsKeptInLowerCaseAndAMalformedOneSpoilsTheDescription) {
  const std::string digits(64, 'a');
  // 22 characters and 42 zeros make the full 64, so only the letter case is under test.
  const std::string mixed = "0123456789ABCDEFabcdef" + std::string(42, '0');
  struct Case {
    const char* name;
    std::string member;
    // An empty string is a different result from nothing: the description is used but carries no
    // checksum.
    std::optional<std::string> sha256;  // nothing: the description is not used
  };
  // The rows with a g or a blank inside are still 64 characters long, so counting characters is
  // not enough to refuse them. A sha256 member that is present but unusable refuses the whole
  // description, whereas SHA256 is just an unknown name and is ignored.
  const Case cases[] = {
      {"64 hex digits", "\"sha256\":\"" + digits + "\"", digits},
      {"upper case is read as lower", "\"sha256\":\"" + mixed + "\"",
       "0123456789abcdefabcdef" + std::string(42, '0')},
      {"63 digits", "\"sha256\":\"" + digits.substr(1) + "\"", std::nullopt},
      {"65 digits", "\"sha256\":\"" + digits + "a\"", std::nullopt},
      {"not hex", "\"sha256\":\"" + std::string(63, 'a') + "g\"", std::nullopt},
      {"blank inside", "\"sha256\":\"" + std::string(32, 'a') + " " + std::string(31, 'a') + "\"",
       std::nullopt},
      {"empty", "\"sha256\":\"\"", std::nullopt},
      {"a number", "\"sha256\":12", std::nullopt},
      {"null", "\"sha256\":null", std::nullopt},
      {"another name is no checksum", "\"SHA256\":\"x\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ReleaseDescription> release = newerRelease(withChecksum(c.member), kBuiltIn);
    // Once both sides agree, the check of release below also guarantees that c.sha256 can be read.
    ASSERT_EQ(release.has_value(), c.sha256.has_value());
    if (release) {
      EXPECT_EQ(release->sha256, *c.sha256);
    }
  }
}

TEST(UpdateDescription, TheReleaseFetchedLastIsNotOfferedAgain) {
  struct Case {
    std::int64_t fetched;
    bool offered;
  };
  // The description offers 201101061556; the running release is older.
  const Case cases[] = {
      {0, true},              // nothing fetched
      {201101061555, true},   // an older release was fetched
      {201101061556, false},  // this one
      {201102011200, false},  // a newer one than this
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fetched);
    // The third argument is a second lower bound beside kBuiltIn. With 201101061555 fetched,
    // 201101061556 is still above both; with 201101061556 fetched it is only equal, so nothing is
    // offered.
    const std::optional<ReleaseDescription> release =
        newerRelease(described("201101061556"), kBuiltIn, c.fetched);
    EXPECT_EQ(release.has_value(), c.offered);
    if (release) {
      EXPECT_EQ(release->versionDate, 201101061556);
    }
  }
}

TEST(UpdateCheck, TheStandInServerOffersANewerReleaseOnlyWhenAskedTo) {
  demo::DemoOptions running;
  running.host = "updates.example";
  // Copied from running, so the two sites differ in announceUpdate alone.
  demo::DemoOptions newer = running;
  newer.announceUpdate = true;
  test::LocalServer runningServer;
  demo::registerUpdateSite(runningServer.server(), running);
  runningServer.start();
  test::LocalServer newerServer;
  demo::registerUpdateSite(newerServer.server(), newer);
  newerServer.start();

  // The request goes to the local server's own address, while the url in the answer names
  // updates.example, the host set in the options.
  EXPECT_FALSE(checkForUpdate(runningServer.host(), kBuiltIn).has_value());
  const std::optional<ReleaseDescription> release = checkForUpdate(newerServer.host(), kBuiltIn);
  ASSERT_TRUE(release.has_value());
  EXPECT_TRUE(release->url.starts_with("http://updates.example/")) << release->url;
  EXPECT_EQ(release->sha256.size(), 64u);
  // Passing back the date just received makes it equal to the one on offer, so the same answer
  // from the same server is now refused.
  EXPECT_FALSE(checkForUpdate(newerServer.host(), kBuiltIn, release->versionDate).has_value());
}

// The two failures reach the caller differently: an answer with status 404 gives an empty
// optional, a failed connection throws.
TEST(UpdateCheck, AnErrorPageOffersNothingAndNoServerIsAFetchFailure) {
  test::LocalServer server;
  server.server().Get("/updateInfo.html", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("<html>not here</html>", "text/html");
  });
  server.start();
  EXPECT_FALSE(checkForUpdate(server.host(), kBuiltIn).has_value());

  // Declared outside the block so that the address outlives its server. The server has to start
  // once to have an address, and is destroyed at the closing brace, before the check is made.
  std::string gone;
  {
    test::LocalServer closed;
    closed.start();
    gone = closed.host();
  }
  EXPECT_THROW(checkForUpdate(gone, kBuiltIn), FetchError);
}

TEST(UpdateCheck, AnnouncesTheNewerReleaseOnTheInterfaceThread) {
  // Needed first, because the slot below reads QCoreApplication::instance().
  test::ensureApp();
  demo::DemoOptions newer;
  newer.host = "updates.example";
  newer.announceUpdate = true;
  test::LocalServer server;
  demo::registerUpdateSite(server.server(), newer);
  server.start();

  UpdateCheck check;
  std::vector<std::string> announced;
  // Connected without a receiver object, so Qt runs the lambda directly in whichever thread emits
  // the signal. The thread comparison therefore tests where the signal is emitted. The connection
  // is made before start so that no announcement can be missed.
  QObject::connect(&check, &UpdateCheck::newerReleaseFound, [&](const ReleaseDescription& release) {
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    announced.push_back(release.url);
  });
  check.start({server.host(), kBuiltIn, 0, std::make_shared<Leaving>(), FetchLimits{}});
  ASSERT_TRUE(test::waitUntil([&] { return !announced.empty(); }));
  // Must hold before announced[0] is read, and shows that the wait ended with a single
  // announcement.
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_TRUE(announced[0].starts_with("http://updates.example/")) << announced[0];
}

}  // namespace
}  // namespace corvaly
