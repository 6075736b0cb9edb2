// SPDX-License-Identifier: GPL-3.0-or-later
// The home server on 127.0.0.1 in front of a real engine and watch list:
// who gets in, which changes are refused, the lock on guessed passwords,
// the watch form's and the saved search form's checks, the event stream, and that no answer carries a
// secret of the settings or the logins.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QFile>
#include <QTemporaryDir>
#include <future>

#include "core/gbk.h"
#include "core/settings.h"
#include "notify/channel_config.h"
#include "server/home_server.h"
#include "session/engine.h"
#include "support/qt_wait.h"
#include "watch/saved_search_list.h"
#include "watch/saved_watch_list.h"
#include "watch/watch_store.h"

namespace corvaly {
namespace {

using nlohmann::json;

// NoAnswerHoldsASecretOfTheSettingsOrTheLogins looks for these three values as plain substrings of
// each answer kept, so they must stay distinctive enough not to turn up in ordinary text by
// chance.
constexpr const char* kPassword = "correct horse battery";
constexpr const char* kChannelKey = "BarkKeyThatMustStayHere";
constexpr const char* kChannelServer = "http://127.0.0.1:9/barkhook";

// The status stays 0 when the client got no HTTP answer. data() parses without throwing, so a body
// that is not JSON gives a discarded value, and indexing that value throws and fails the test.
struct Answer {
  int status = 0;
  std::string body;
  httplib::Headers headers;
  json data() const { return json::parse(body, nullptr, false); }
};

// A test calls start() first, because the server, the engine and the list pointers do not exist
// before it. Then logIn() gives the headers of a session and ask() sends one request with them.
// Tests compare the answers with the engine's own lists and with the bytes of the list file, so a
// refusal must hold both in memory and on disk.
class HomeServerTest : public testing::Test {
 protected:
  // Called by each test instead of a SetUp(), as the tests differ in the logins and the throttle
  // limits they need. A failed ASSERT in here leaves only start(), not the test that called it.
  void start(bool withPassword = true, LoginThrottleLimits throttle = {}) {
    test::ensureApp();
    const QString ini = dir_.filePath(QStringLiteral("corvaly.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The hosts set here and the phone channel's server are all port 9 of the loopback address, so
    // requests to them stay on this machine.
    file.write(QByteArray("[General]\nhistoryFile=\nremainingTicketHost=127.0.0.1:9\nresaleHost58=127.0.0.1:9\n"
                          "resaleLinkHost58=127.0.0.1:9\nresaleHostHuoche=127.0.0.1:9\nresaleHostHuochepiao=127.0.0.1:9\n"
                          "[notify.phone]\ntype=bark\nkey=") +
               kChannelKey + "\nserver=" + kChannelServer + "\n");
    file.close();
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    settings_ = readSettingsFile(ini);
    // The clock is built from 4 January 2027, 09:00 at UTC+8. The forms' 2027-01-10 therefore lies
    // ahead, while 2027-01-03 is a day already past. Moving this date means moving the dates in
    // the forms and case tables too.
    engine_ = std::make_unique<Engine>(settings_, Clock(QDateTime(QDate(2027, 1, 4), QTime(9, 0), QTimeZone(8 * 3600))));
    engine_->openChannels(readChannels(settings_));
    // Watches and searches are opened with the same path, which is why listFile() can vouch for
    // both kinds of entry at once.
    list_ = &engine_->openSavedWatches(watchListPath(settings_));
    searches_ = &engine_->openSavedSearches(watchListPath(settings_));
    // With a password wanted, the password and one token are set and saved before the logins move
    // into the server, so logins.json is there for the test that reads it back. Without one,
    // nothing is set or saved, and token_ stays empty.
    LoginSecrets logins = LoginSecrets::load(dir_.filePath(QStringLiteral("logins.json")));
    if (withPassword) {
      logins.setPassword(kPassword);
      token_ = logins.addToken();
      logins.save();
    }
    // The server takes the engine and the watch list by reference but the logins by move, so
    // logins must not be used after this line.
    server_ = std::make_unique<HomeServer>(*engine_, *list_, std::move(logins), throttle);
    // Port 0 lets the system pick a free port. The number is known only after listen(), so host_
    // is put together afterwards.
    ASSERT_TRUE(server_->listen({"127.0.0.1", 0}));
    host_ = "127.0.0.1:" + std::to_string(server_->port());
  }

  // The request on a thread of its own while this one runs the engine's events.
  Answer ask(const std::string& method, const std::string& path, const std::string& body = {},
             httplib::Headers headers = {}) {
    // A blocking client call on the test's own thread would keep the engine's events from running,
    // and the request could wait for an answer that needs them. The lambda may capture by
    // reference because asked.get() below waits for it before ask() returns. Methods other than
    // GET are sent as POST.
    auto asked = std::async(std::launch::async, [&] {
      httplib::Client client("127.0.0.1", server_->port());
      client.set_read_timeout(30);
      const httplib::Result result = method == "GET" ? client.Get(path.c_str(), headers)
                                                     : client.Post(path.c_str(), headers, body, "application/json");
      Answer answer;
      if (result) answer = {result->status, result->body, result->headers};
      return answer;
    });
    // The limit of 60 seconds is above the client's read timeout of 30, so a silent server
    // normally shows up as an answer with status 0 rather than as a failed wait.
    EXPECT_TRUE(test::waitUntil([&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                60000));
    Answer answer = asked.get();
    // Logins made through logIn() land here too, so the search for secrets also covers their
    // bodies and cookies.
    seen_.push_back(answer);
    return answer;
  }

  // A session's cookie and CSRF token, from a login with the password.
  httplib::Headers logIn() {
    const Answer answer = ask("POST", "/api/login", json{{"password", kPassword}}.dump());
    EXPECT_EQ(answer.status, 200) << answer.body;
    // Set-Cookie carries attributes after the first semicolon that a client does not send back.
    // From "a=b; Path=/" only "a=b" goes into the Cookie header.
    const std::string cookie = answer.headers.find("Set-Cookie")->second;
    return {{"Cookie", cookie.substr(0, cookie.find(';'))}, {"X-CSRF-Token", answer.data()["csrfToken"]}};
  }

  std::string addForm(const std::string& name = "回家") const {
    return json{{"name", name}, {"from", "北京"}, {"to", "上海"}, {"dates", "2027-01-10"}}.dump();
  }

  // The destination can be changed because a second search for the same query is refused even
  // under a new name. A test that needs two searches passes another city.
  std::string searchForm(const std::string& name = "京沪转让", const std::string& to = "上海") const {
    return json{{"name", name}, {"from", "北京"}, {"to", to}, {"date", "2027-01-10"}, {"seat", "硬卧"}}.dump();
  }

  // The raw bytes let a test show that a refused request did not rewrite the entries in any way. A
  // file that cannot be opened reads as empty.
  QByteArray listFile() const {
    QFile file(watchListPath(settings_));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Members are destroyed in reverse order: the server goes before the engine it refers to, and
  // the directory with the files goes last. Keep this order when adding members.
  QTemporaryDir dir_;
  Settings settings_;
  std::unique_ptr<Engine> engine_;
  // Both lists come from the engine as references. The fixture does not own them, and they are
  // null until start() has run.
  SavedWatchList* list_ = nullptr;
  SavedSearchList* searches_ = nullptr;
  std::unique_ptr<HomeServer> server_;
  std::string token_;
  std::string host_;
  std::vector<Answer> seen_;  // every answer of the test
};

struct Route {
  const char* method;
  const char* path;
};
// The login route is left out, since it must answer without a session. /api/no-such-route is in
// the list so that a stranger gets 401 there as well and cannot tell which routes exist. A new
// route is covered only once it is added here.
const Route kRoutes[] = {
    {"GET", "/api/session"},         {"POST", "/api/logout"},           {"GET", "/api/watches"},
    {"POST", "/api/watches"},        {"POST", "/api/watches/edit"},     {"POST", "/api/watches/pause"},
    {"POST", "/api/watches/resume"}, {"POST", "/api/watches/remove"},   {"POST", "/api/watches/pause-all"},
    {"POST", "/api/watches/resume-all"}, {"GET", "/api/stations?q=bj"}, {"GET", "/api/chart?name=x"},
    {"GET", "/api/recent"},          {"GET", "/api/channels"},          {"POST", "/api/channels/test"},
    {"GET", "/api/events"},          {"GET", "/api/no-such-route"},     {"GET", "/api/searches"},
    {"POST", "/api/searches"},       {"POST", "/api/searches/pause"},   {"POST", "/api/searches/resume"},
    {"POST", "/api/searches/remove"},
};

TEST_F(HomeServerTest, EveryJsonRouteWithoutASessionAnswers401AndChangesNothing) {
  start();
  logIn();  // a session exists, but the requests below do not carry it
  ASSERT_EQ(ask("POST", "/api/watches", addForm(), logIn()).status, 201);
  ASSERT_EQ(ask("POST", "/api/searches", searchForm(), logIn()).status, 201);
  const QByteArray before = listFile();
  // The four strangers carry nothing, a made-up session, a made-up token, and the real token under
  // the wrong scheme. The last shows that a valid token counts only as a Bearer token.
  const httplib::Headers strangers[] = {
      {},
      {{"Cookie", "corvaly_session=madeUpKey"}},
      {{"Authorization", "Bearer madeUpToken"}},
      {{"Authorization", "Basic " + token_}},
  };
  for (const Route& route : kRoutes)
    for (const httplib::Headers& headers : strangers) {
      // The body is a complete watch form under a new name, so a POST to /api/watches that slipped
      // past the session check would show up in the list and its file.
      const std::string body = std::string_view(route.method) == "POST" ? addForm("别人") : "";
      const Answer answer = ask(route.method, route.path, body, headers);
      EXPECT_EQ(answer.status, 401) << route.method << ' ' << route.path;
      EXPECT_EQ(answer.data()["error"]["code"], "noSession") << route.path;
    }
  EXPECT_EQ(listFile(), before);
  EXPECT_EQ(list_->watches().size(), 1u);
  EXPECT_EQ(searches_->searches().size(), 1u);
}

TEST_F(HomeServerTest, AChangeNeedsTheCsrfTokenAndAnOwnOrAbsentOrigin) {
  start();
  httplib::Headers session = logIn();
  ASSERT_EQ(ask("POST", "/api/watches", addForm(), session).status, 201);
  // The search has the same name as the watch, so the one pause body below names an existing entry
  // on both pause routes.
  ASSERT_EQ(ask("POST", "/api/searches", searchForm("回家"), session).status, 201);
  const std::string pause = json{{"names", {"回家"}}}.dump();
  const QByteArray before = listFile();
  const std::string csrf = session.find("X-CSRF-Token")->second;
  const std::string cookie = session.find("Cookie")->second;
  struct Refused {
    httplib::Headers headers;
    const char* code;
  };
  // In each row one thing is wrong: no CSRF token, a token one character too long, or an Origin
  // that is foreign, "null", or the right host with another port. The last row shows that a Bearer
  // token needs no CSRF token but is still refused with a foreign Origin.
  const Refused refused[] = {
      {{{"Cookie", cookie}}, "csrfToken"},
      {{{"Cookie", cookie}, {"X-CSRF-Token", csrf + "x"}}, "csrfToken"},
      {{{"Cookie", cookie}, {"X-CSRF-Token", csrf}, {"Origin", "http://evil.example"}}, "foreignOrigin"},
      {{{"Cookie", cookie}, {"X-CSRF-Token", csrf}, {"Origin", "null"}}, "foreignOrigin"},
      {{{"Cookie", cookie}, {"X-CSRF-Token", csrf}, {"Origin", "http://127.0.0.1:1"}}, "foreignOrigin"},
      {{{"Authorization", "Bearer " + token_}, {"Origin", "http://evil.example"}}, "foreignOrigin"},
  };
  for (const char* path : {"/api/watches/pause", "/api/searches/pause", "/api/searches"})
    for (const Refused& attempt : refused) {
      // The search form has a new name and a new destination, so neither the duplicate name nor
      // the duplicate query check could be what refuses it.
      const std::string body = std::string_view(path) == "/api/searches" ? searchForm("又一个", "南京") : pause;
      const Answer answer = ask("POST", path, body, attempt.headers);
      EXPECT_EQ(answer.status, 403) << path;
      EXPECT_EQ(answer.data()["error"]["code"], attempt.code) << path;
    }
  EXPECT_EQ(listFile(), before);
  EXPECT_FALSE(list_->watches().front().paused);
  EXPECT_FALSE(searches_->searches().front().paused);
  EXPECT_EQ(searches_->searches().size(), 1u);

  // The page's own Origin with its token; a script's token, no Origin, no CSRF token.
  session.emplace("Origin", "http://" + host_);
  EXPECT_EQ(ask("POST", "/api/watches/pause", pause, session).status, 200);
  EXPECT_TRUE(list_->watches().front().paused);
  // The body holds nothing but names, so the one made for pausing serves for resuming too.
  EXPECT_EQ(ask("POST", "/api/watches/resume", pause, {{"Authorization", "Bearer " + token_}}).status, 200);
  EXPECT_FALSE(list_->watches().front().paused);
  // A login from another site's page is refused too.
  EXPECT_EQ(ask("POST", "/api/login", json{{"password", kPassword}}.dump(), {{"Origin", "http://evil.example"}}).status,
            403);
  // After the logout the cookie opens nothing.
  EXPECT_EQ(ask("POST", "/api/logout", "{}", session).status, 200);
  EXPECT_EQ(ask("GET", "/api/watches", "", session).status, 401);
}

TEST_F(HomeServerTest, TheTwentiethWrongPasswordInAMinuteIsLockedOut) {
  // The waits before each answer are the throttle's own test; here they are short.
  start(true, {.delayStepMs = 1, .maxDelayMs = 1});
  const std::string wrong = json{{"password", "guess"}}.dump();
  // Nineteen wrong guesses must get a plain 401. ASSERT ends the test at the first other answer,
  // as the count for the twentieth would no longer mean anything.
  for (int i = 1; i < 20; ++i) ASSERT_EQ(ask("POST", "/api/login", wrong).status, 401) << "attempt " << i;
  const Answer twentieth = ask("POST", "/api/login", wrong);
  EXPECT_EQ(twentieth.status, 429);
  EXPECT_EQ(twentieth.data()["error"]["code"], "locked");
  EXPECT_NE(twentieth.headers.find("Retry-After"), twentieth.headers.end());
  // Locked out, the right password gets nothing either.
  const Answer right = ask("POST", "/api/login", json{{"password", kPassword}}.dump());
  // The same answer for the right password shows that the lock is applied whatever the password,
  // so a guesser learns nothing from it.
  EXPECT_EQ(right.status, 429);
  EXPECT_EQ(right.headers.find("Set-Cookie"), right.headers.end());
}

TEST_F(HomeServerTest, AddAndEditCheckTheFormAsTheWatchEditorDoes) {
  start();
  const httplib::Headers session = logIn();
  ASSERT_EQ(ask("POST", "/api/watches", addForm(), session).status, 201);
  struct Case {
    json form;
    const char* field;
  };
  // Each form has one fault, and the answer must name that field. Values of the wrong JSON type,
  // such as the number 7 for a station or "yes" for ring, are reported like bad text. The last
  // form has another date than the stored watch, so only its name clashes.
  const Case cases[] = {
      {{{"from", "北京北京站"}, {"to", "上海"}, {"dates", "2027-01-10"}}, "from"},
      {{{"from", "北京"}, {"to", "上海"}, {"dates", "2027-13-40"}}, "dates"},
      {{{"from", "北京"}, {"to", "上海"}, {"dates", "2027-01-03"}}, "dates"},  // before the railway's today
      {{{"from", "北京"}, {"to", "上海"}, {"dates", "2027-01-10"}, {"minSeats", "many"}}, "minSeats"},
      {{{"from", 7}, {"to", "上海"}, {"dates", "2027-01-10"}}, "from"},
      {{{"from", "北京"}, {"to", "上海"}, {"dates", "2027-01-10"}, {"ring", "yes"}}, "ring"},
      {{{"name", "回家"}, {"from", "北京"}, {"to", "上海"}, {"dates", "2027-01-11"}}, "name"},
  };
  for (const Case& c : cases) {
    const Answer answer = ask("POST", "/api/watches", c.form.dump(), session);
    EXPECT_EQ(answer.status, 400) << c.form.dump();
    EXPECT_EQ(answer.data()["error"]["field"], c.field) << c.form.dump();
    EXPECT_FALSE(answer.data()["error"]["message"].get<std::string>().empty());
  }
  // This is valid JSON but not an object, so there is no form to read fields from.
  EXPECT_EQ(ask("POST", "/api/watches", "[1, 2]", session).status, 400);
  EXPECT_EQ(list_->watches().size(), 1u);

  // An edit keeps the watch's place and its pause, and a clash is refused
  // only with another watch's name.
  ASSERT_EQ(ask("POST", "/api/watches/pause", json{{"names", {"回家"}}}.dump(), session).status, 200);
  // The name equals oldName, so the check for clashing names has to leave out the watch being
  // edited.
  json edit = json::parse(addForm("回家"));
  edit["oldName"] = "回家";
  edit["seats"] = "硬卧";
  const Answer edited = ask("POST", "/api/watches/edit", edit.dump(), session);
  ASSERT_EQ(edited.status, 200) << edited.body;
  // Seats go in as one string and come back as an array.
  EXPECT_EQ(edited.data()["watch"]["seats"], json::array({"硬卧"}));
  EXPECT_TRUE(list_->watches().front().paused);
  edit["oldName"] = "没有";
  EXPECT_EQ(ask("POST", "/api/watches/edit", edit.dump(), session).status, 404);
}

TEST_F(HomeServerTest, SavedSearchesAreAddedWithTheChecksOfSearchesAddAndChangedAllOrNone) {
  start();
  const httplib::Headers session = logIn();
  const Answer added = ask("POST", "/api/searches", searchForm(), session);
  ASSERT_EQ(added.status, 201) << added.body;
  EXPECT_EQ(added.data()["search"]["name"], "京沪转让");
  EXPECT_EQ(added.data()["search"]["seat"], "硬卧");
  struct Case {
    json form;
    const char* field;
  };
  // A search needs either both stations or a train, so the first two rows lack one station, and
  // the later rows use a train to leave only one fault. 2027-1-9 is after the clock's day and is
  // refused for its missing zeros alone. The repeated name comes with a different query, so the
  // field must be name.
  const Case cases[] = {
      {{{"from", "北京"}}, "to"},
      {{{"to", "上海"}}, "from"},
      {{{"train", "K1"}, {"date", "2027-01-03"}}, "date"},  // before the railway's today
      {{{"train", "K1"}, {"date", "2027-1-9"}}, "date"},
      {{{"train", "K1"}, {"seat", "头等舱"}}, "seat"},
      {{{"train", 1}}, "train"},
      {{{"train", "K1"}, {"name", "京沪转让"}}, "name"},
      {{{"train", "K1"}, {"name", "两行\n名称"}}, "name"},
  };
  for (const Case& c : cases) {
    const Answer answer = ask("POST", "/api/searches", c.form.dump(), session);
    EXPECT_EQ(answer.status, 400) << c.form.dump();
    EXPECT_EQ(answer.data()["error"]["field"], c.field) << c.form.dump() << answer.body;
    EXPECT_FALSE(answer.data()["error"]["message"].get<std::string>().empty());
  }
  // The same query under another name would double the boards' requests.
  EXPECT_EQ(ask("POST", "/api/searches", searchForm("再来一个"), session).data()["error"]["code"], "sameSearch");
  EXPECT_EQ(searches_->searches().size(), 1u);

  const Answer list = ask("GET", "/api/searches", "", session);
  ASSERT_EQ(list.status, 200);
  // data() returns a temporary, so the entry is copied out of it here; a reference would dangle
  // after this line.
  const json shown = list.data()["searches"][0];
  EXPECT_EQ(shown["state"]["word"], "running");
  EXPECT_TRUE(shown["posts"].is_array());

  // Pause, resume and remove change every search named, or none when one is unknown.
  ASSERT_EQ(ask("POST", "/api/searches", searchForm("南下", "南京"), session).status, 201);
  const QByteArray before = listFile();
  // The known name comes before the unknown one. If names were handled one by one, the first
  // search would already be paused when the second failed, and the file would differ.
  EXPECT_EQ(ask("POST", "/api/searches/pause", json{{"names", {"京沪转让", "没有"}}}.dump(), session).status, 404);
  EXPECT_EQ(listFile(), before);
  const Answer paused = ask("POST", "/api/searches/pause", json{{"names", {"京沪转让", "南下"}}}.dump(), session);
  ASSERT_EQ(paused.status, 200);
  EXPECT_EQ(paused.data()["searches"][1]["state"]["word"], "paused");
  EXPECT_TRUE(searches_->searches()[0].paused && searches_->searches()[1].paused);
  ASSERT_EQ(ask("POST", "/api/searches/resume", json{{"names", {"南下"}}}.dump(), session).status, 200);
  EXPECT_FALSE(searches_->searches()[1].paused);
  // The names must be an array; a lone string is refused even though it is the name of a stored
  // search.
  EXPECT_EQ(ask("POST", "/api/searches/remove", json{{"names", "南下"}}.dump(), session).status, 400);
  ASSERT_EQ(ask("POST", "/api/searches/remove", json{{"names", {"南下"}}}.dump(), session).status, 200);
  ASSERT_EQ(searches_->searches().size(), 1u);
  // Names are held in GBK, so they are converted before being compared with a UTF-8 literal.
  EXPECT_EQ(gbkToUtf8(searches_->searches()[0].name), "京沪转让");
}

TEST_F(HomeServerTest, NoAnswerHoldsASecretOfTheSettingsOrTheLogins) {
  start();
  const httplib::Headers session = logIn();
  ask("POST", "/api/login", json{{"token", token_}}.dump());
  ask("POST", "/api/watches", addForm(), session);
  // The body names the real channel and the watch, so routes that read names have something to
  // work on. The event stream is skipped because it stays open and ask() waits for the end of an
  // answer; logout is skipped because it would end the session the later routes need.
  for (const Route& route : kRoutes)
    if (std::string_view(route.path) != "/api/events" && std::string_view(route.path) != "/api/logout")
      ask(route.method, route.path, json{{"name", "phone"}, {"names", {"回家"}}}.dump(), session);
  ask("GET", "/api/chart?name=%E5%9B%9E%E5%AE%B6", "", session);
  for (const char* page : {"/", "/page.js", "/page.css"}) ask("GET", page);
  const Answer channels = ask("GET", "/api/channels", "", session);
  // The channel must be listed by name; otherwise its key could be missing from the answers merely
  // because no channel was set up.
  EXPECT_EQ(channels.data()["channels"][0]["name"], "phone");

  QFile logins(dir_.filePath(QStringLiteral("logins.json")));
  ASSERT_TRUE(logins.open(QIODevice::ReadOnly));
  const json kept = json::parse(logins.readAll().toStdString());
  std::vector<std::string> secrets = {kPassword, token_, kChannelKey, kChannelServer};
  // Strings directly in the file's object and in its arrays are collected. Objects nested deeper
  // are not searched, so a new layout of the logins file may need more here.
  for (const auto& [member, value] : kept.items()) {
    if (value.is_string()) secrets.push_back(value.get<std::string>());
    if (value.is_array())
      for (const json& item : value)
        if (item.is_string()) secrets.push_back(item.get<std::string>());
  }
  // Four secrets are there from the start, so more than five means that at least two came out of
  // the file and the loop above did find something.
  ASSERT_GT(secrets.size(), 5u) << "the logins file holds the hashes";
  for (const Answer& answer : seen_) {
    std::string whole = answer.body;
    for (const auto& [name, value] : answer.headers) whole += name + ": " + value + "\n";
    for (const std::string& secret : secrets) EXPECT_EQ(whole.find(secret), std::string::npos) << secret;
  }
}

// The page, its script, its style and the chart library come from the
// server itself, and every answer says nothing else may be loaded.
TEST_F(HomeServerTest, ThePageLoadsNothingFromElsewhere) {
  start();
  const Answer page = ask("GET", "/");
  ASSERT_EQ(page.status, 200);
  std::vector<std::string> loaded;
  for (const std::string attribute : {"src=\"", "href=\""})
    for (std::size_t at = page.body.find(attribute); at != std::string::npos; at = page.body.find(attribute, at + 1)) {
      // The value runs from behind the opening quote to the next quote. For src="/page.js" found
      // at 10, start is 15, the closing quote is at 23, and the 8 characters between are the
      // address.
      const std::size_t start = at + attribute.size();
      loaded.push_back(page.body.substr(start, page.body.find('"', start) - start));
    }
  // Without this lower limit, a page in which no address was found would pass the loop below
  // unchecked.
  ASSERT_GE(loaded.size(), 3u);
  for (const std::string& address : loaded) {
    EXPECT_EQ(address.rfind('/', 0), 0u) << address;
    // An address such as //host/x also begins with a slash, but a browser takes it as another
    // host, so the check above is not enough.
    EXPECT_NE(address.rfind("//", 0), 0u) << address;
    EXPECT_EQ(ask("GET", address).status, 200) << address;
  }
  EXPECT_NE(ask("GET", "/chart.min.js").body.find("Chart.js"), std::string::npos);
  // The second request carries no session, so the policy is checked on a refused JSON answer as
  // well as on the page.
  for (const Answer& answer : {page, ask("GET", "/api/watches")}) {
    const auto policy = answer.headers.find("Content-Security-Policy");
    ASSERT_NE(policy, answer.headers.end());
    for (const char* part : {"default-src 'none'", "script-src 'self'", "connect-src 'self'", "frame-ancestors 'none'"})
      EXPECT_NE(policy->second.find(part), std::string::npos) << part;
  }
}

TEST_F(HomeServerTest, WithoutAnyLoginOnlyThisMachinesOwnNameGetsIn) {
  start(false);
  // With no password or token set, an empty login is accepted, and the Host header alone decides.
  // Both requests reach the same server on the same port and differ only in that header.
  const Answer own = ask("POST", "/api/login", "{}", {{"Host", host_}});
  EXPECT_EQ(own.status, 200);
  // A name another site resolves to this machine for is not this machine's.
  const Answer rebound = ask("POST", "/api/login", "{}", {{"Host", "evil.example:" + std::to_string(server_->port())}});
  EXPECT_EQ(rebound.status, 401);
}

TEST_F(HomeServerTest, TheEventStreamTellsAChangeOfTheListAndEndsWithTheServer) {
  start();
  const httplib::Headers session = logIn();
  ASSERT_EQ(ask("POST", "/api/watches", addForm(), session).status, 201);
  // The client's thread appends to heard while the test's thread searches it, so both hold this
  // lock.
  std::mutex mutex;
  std::string heard;
  // The GET returns only when the stream ends, so it cannot go through ask(). The future is
  // declared after mutex and heard, and its destructor waits for the thread, so neither goes away
  // while the thread still uses them.
  auto stream = std::async(std::launch::async, [&] {
    httplib::Client client("127.0.0.1", server_->port());
    client.Get("/api/events", session, [&](const char* data, std::size_t size) {
      const std::lock_guard lock(mutex);
      heard.append(data, size);
      return true;
    });
  });
  // The search covers all text heard so far, because an event may arrive split over several
  // chunks. A text therefore proves something new only if it cannot have been sent before.
  const auto hears = [&](const std::string& text) {
    return test::waitUntil([&] {
      const std::lock_guard lock(mutex);
      return heard.find(text) != std::string::npos;
    });
  };
  // The first beat shows that the stream is open. A change made earlier could be over before the
  // client listens, and its event would be missed.
  ASSERT_TRUE(hears(": beat"));
  ask("POST", "/api/watches/pause", json{{"names", {"回家"}}}.dump(), session);
  EXPECT_TRUE(hears("event: watches"));
  ask("POST", "/api/searches", searchForm(), session);
  EXPECT_TRUE(hears("event: searches"));
  // The client's callback keeps returning true and so does not end the stream itself; stop() has
  // to close it for the thread to finish within the 15 seconds.
  server_->stop();
  EXPECT_EQ(stream.wait_for(std::chrono::seconds(15)), std::future_status::ready);
}

}  // namespace
}  // namespace corvaly
