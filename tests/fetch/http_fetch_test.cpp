// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/http_fetch.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "fetch/body_blocks.h"
#include "support/env_guard.h"
#include "support/local_server.h"
#include "support/recording_proxy.h"

namespace corvaly {
namespace {

using test::FullListenQueue;
using test::RawServer;

using namespace std::string_literals;

// Short limits so that every misbehaving server is given up on within seconds.
const FetchLimits kQuick{1, 100, 1, 3, kMaxBodyBytes, {}};

// The explicit length keeps the zero bytes: a, 0, b, 0, 0, c. Built from the bare literal the
// string would be just "a", and a fetch that cut a body at its first zero byte would go unnoticed.
const std::string kZeroBody("a\0b\0\0c", 6);

// A port of its own on 127.0.0.1. Not listening, it refuses connections;
// listening, it never accepts, so a client's connection waits in the backlog,
// where contacted() sees it.
class LoopbackPort {
 public:
  // Throws when no port can be had, so a test does not go on with port 0.
  explicit LoopbackPort(bool listening) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero here, which makes bind pick a free one. getsockname then has to come
    // after bind, as it reads back the number that was picked.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), length) != 0 || (listening && listen(fd_, 4) != 0) ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
      throw std::runtime_error("loopback port: no socket");
    port_ = ntohs(addr.sin_port);
  }
  // The socket stays bound for the object's whole life, which keeps the port from being handed to
  // another program while a test counts on it refusing.
  ~LoopbackPort() { close(fd_); }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  // Ask this only of a listening port: poll's result also counts hang-up and error events, which
  // it reports without being asked. The timeout of 0 makes it answer at once, so call it after the
  // fetch has ended.
  bool contacted() const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Runs the fetch and returns the message of its FetchError. Other exceptions pass through and fail
// the test, so a wrong exception type cannot count as an expected failure.
std::string failureOf(const std::function<void()>& fetch) {
  try {
    fetch();
  } catch (const FetchError& e) {
    return e.what();
  }
  // Callers compare against this exact text to tell that the fetch succeeded, so it must change
  // together with them.
  return "(no failure)";
}

// The kind and status a fetch failed with; nothing when it did not fail.
std::optional<FetchFailure> failureKindOf(const std::function<void()>& fetch) {
  try {
    fetch();
  } catch (const FetchError& e) {
    return e.failure();
  }
  return std::nullopt;
}

// For tests that care about the kind but not the status. A fetch that succeeds gives nullopt,
// which equals no kind, so an EXPECT_EQ against a kind also fails when no failure came.
std::optional<FetchFailureKind> kindOf(const std::function<void()>& fetch) {
  const std::optional<FetchFailure> failure = failureKindOf(fetch);
  if (!failure) return std::nullopt;
  return failure->kind;
}

// A copy of the headers, so they outlive the request. httplib looks header names up without regard
// to case.
struct SeenRequest {
  httplib::Headers headers;
};

// Gives each test its own local http server, a listening port standing in for an ftp server, and a
// real file on disk. The handlers run on the server's side while the test body waits in a fetch,
// so what they record for the test goes through seenLock_.
class FetchServer : public ::testing::Test {
 protected:
  // Routes and the local file are set up before the server starts, so no request can meet a
  // half-filled route table.
  void SetUp() override {
    auto& s = local_.server();
    s.Get("/page",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/html"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/html");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server trouble", "text/html");
    });
    s.Get("/zero",
          [](const httplib::Request&, httplib::Response& res) { res.set_content(kZeroBody, "text/html"); });
    // The path names the body's size: /size/1024 answers with 1024 times x. set_content knows the
    // length, so it is announced in the header.
    s.Get(R"(/size/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/html");
    });
    // The same sizes without a length in advance, so the cap is met while reading.
    s.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const size_t size = std::stoul(req.matches[1]);
      // The size is captured by value because the provider runs after this handler has returned.
      // It writes the whole body in one piece, and done() marks the end; without it the provider
      // would be called again for more.
      res.set_chunked_content_provider("text/html", [size](size_t, httplib::DataSink& sink) {
        const std::string piece(size, 'y');
        sink.write(piece.data(), piece.size());
        sink.done();
        return true;
      });
    });
    s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/page"); });
    s.Get("/to-file",
          [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(fileUrl()); });
    // The target is a port that really listens, so a client that followed the redirect would leave
    // a connection for contacted() to see.
    s.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("ftp://" + ftpPort_.host() + "/page");
    });
    // Points back at itself, so following it has no natural end and the client has to give up.
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    // A Date on each answer, the redirect's older than the page's.
    s.Get("/dated-redirect", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", "Wed, 06 Jan 2027 06:59:00 GMT");
      res.set_redirect("/dated");
    });
    s.Get("/dated", [](const httplib::Request&, httplib::Response& res) {
      // Written in lower case on purpose of the test: the header name must be matched whatever its
      // case.
      res.set_header("date", "Wed, 06 Jan 2027 06:59:58 GMT");
      res.set_content("dated", "text/plain");
    });
    s.Get("/refused-dated", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", "Wed, 06 Jan 2027 07:00:01 GMT");
      res.status = 503;
    });
    s.Get("/headers", [this](const httplib::Request& req, httplib::Response& res) {
      // The test thread reads seen_ through seen(), which takes the same lock.
      const std::lock_guard<std::mutex> lock(seenLock_);
      seen_ = SeenRequest{req.headers};
      res.set_content("seen", "text/plain");
    });
    std::ofstream(localFile_) << "local file";
    local_.start();
  }
  void TearDown() override { std::filesystem::remove(localFile_); }

  std::string fileUrl() const { return "file://" + localFile_.string(); }

  // Fails the test when a fetch ended anywhere but in a failure, or reached
  // out over a scheme other than http.
  void expectRefused(const std::function<void()>& fetch) {
    EXPECT_NE(failureOf(fetch), "(no failure)");
    // The port belongs to this test's own fixture, so a contact seen here comes from this test.
    EXPECT_FALSE(ftpPort_.contacted());
  }

  // Returns a copy taken under the lock. It throws when /headers has not been requested yet, so
  // fetch that page first.
  SeenRequest seen() {
    const std::lock_guard<std::mutex> lock(seenLock_);
    return seen_.value();
  }

  test::LocalServer local_;
  const LoopbackPort ftpPort_{true};
  // The process id keeps test programs running side by side from sharing, and removing, each
  // other's file.
  const std::filesystem::path localFile_ =
      std::filesystem::temp_directory_path() / ("corvaly-fetch-" + std::to_string(getpid()) + ".txt");
  std::mutex seenLock_;
  std::optional<SeenRequest> seen_;
};

using HttpFetch = FetchServer;
using DownloadText = FetchServer;

// Pins the defaults that callers get when they pass no limits. Changing one in the code means
// changing it here as well.
TEST(HttpFetchDefaults, LimitValues) {
  const FetchLimits limits;
  EXPECT_EQ(limits.connectTimeoutSeconds, 15);
  EXPECT_EQ(limits.lowSpeedBytesPerSecond, 100);
  EXPECT_EQ(limits.lowSpeedSeconds, 30);
  EXPECT_EQ(limits.pageTimeoutSeconds, 60);
  EXPECT_EQ(limits.maxBodyBytes, 32u * 1024u * 1024u);
}

TEST_F(HttpFetch, ReturnsBodiesByteForByte) {
  EXPECT_EQ(httpGet(local_.url("/page"), "elsewhere"), "hello");
  EXPECT_EQ(httpGet(local_.url("/zero"), "elsewhere"), kZeroBody);
  // From the empty body up to 70000 bytes, which is more than 64 KiB and so unlikely to come in
  // one read.
  for (size_t size : {0u, 1u, 1024u, 70000u})
    EXPECT_EQ(httpGet(local_.url("/size/" + std::to_string(size)), "h").size(), size);
}

TEST_F(HttpFetch, ErrorStatusIsARefusalWithItsStatus) {
  for (const auto& [path, status] : {std::pair{"/missing", 404}, std::pair{"/broken", 500}}) {
    // Captured by copy: clang 14 cannot capture a structured binding.
    const std::optional<FetchFailure> failure =
        failureKindOf([&, path = path] { httpGet(local_.url(path), "h"); });
    // ASSERT rather than EXPECT, because the lines below dereference the failure.
    ASSERT_TRUE(failure) << path;
    EXPECT_EQ(failure->kind, FetchFailureKind::RefusedBySite) << path;
    EXPECT_EQ(failure->status, status);
    EXPECT_EQ(fetchFailureText(*failure), "网站拒绝了请求（状态 " + std::to_string(status) + "）");
  }
}

TEST_F(HttpFetch, SendsTheFixedRequestWithTheAddressHost) {
  // The second argument names another host than the address does, and the Host check below shows
  // that the address wins.
  httpGet(local_.url("/headers"), "www.other-host.example");
  const SeenRequest r = seen();
  const auto header = [&](const char* name) {
    const auto it = r.headers.find(name);
    // A missing header becomes a visible text, so a failed comparison tells absent from empty.
    return it == r.headers.end() ? std::string("(absent)") : it->second;
  };
  EXPECT_EQ(header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; .NET CLR 2.0.50727)");
  EXPECT_EQ(header("Cache-Control"), "no-cache");
  EXPECT_EQ(header("Host"), local_.host());
  // Without this header the fetch does not ask for a compressed body.
  EXPECT_EQ(r.headers.count("Accept-Encoding"), 0u);
  EXPECT_EQ(r.headers.count("Proxy-Connection"), 0u);
}

TEST_F(HttpFetch, FollowsRedirectsOnlyToHttp) {
  EXPECT_EQ(httpGet(local_.url("/redirect"), "h"), "hello");
  expectRefused([&] { httpGet(local_.url("/to-file"), "h", kQuick); });
  expectRefused([&] { httpGet(local_.url("/to-ftp"), "h", kQuick); });
  EXPECT_NE(failureOf([&] { httpGet(local_.url("/loop"), "h"); }), "(no failure)");
}

// The site's clock is read from the last answer's Date, whatever its case,
// also from a refusal; an answer without one leaves it empty.
TEST_F(HttpFetch, TellsTheDateOfTheLastAnswer) {
  // Starts with a leftover value and is reused for all three fetches, so a call that failed to
  // overwrite it would show the previous date.
  std::string date = "stale";
  EXPECT_EQ(httpGet(local_.url("/dated-redirect"), "h", {}, {}, &date), "dated");
  EXPECT_EQ(date, "Wed, 06 Jan 2027 06:59:58 GMT");
  // The fetch throws on the 503, yet the date must already have been written by then.
  EXPECT_NE(failureOf([&] { httpGet(local_.url("/refused-dated"), "h", {}, {}, &date); }), "(no failure)");
  EXPECT_EQ(date, "Wed, 06 Jan 2027 07:00:01 GMT");
  EXPECT_EQ(httpGet(local_.url("/page"), "h", {}, {}, &date), "hello");
  EXPECT_EQ(date, "");
}

TEST_F(HttpFetch, OpensOnlyHttpAddresses) {
  // The file exists and the ftp port listens, so only the scheme can be the ground for refusing.
  expectRefused([&] { httpGet(fileUrl(), "h", kQuick); });
  expectRefused([&] { httpGet("ftp://" + ftpPort_.host() + "/page", "h", kQuick); });
}

TEST_F(HttpFetch, EveryFetchGoesThroughTheProxySetting) {
  test::RecordingProxy proxy;
  test::EnvGuard env;
  // With both variables gone, only limits.proxy can lead a request to the proxy.
  env.unset("http_proxy");
  env.unset("all_proxy");
  FetchLimits limits;
  limits.proxy = proxy.address();
  // The site's own address is never contacted: the proxy answers for it.
  EXPECT_EQ(httpGet("http://tickets.test:8080/a.html?p=1", "h", limits), "proxied");
  EXPECT_EQ(downloadText("tickets.test/b", limits), "proxied");
  limits.proxy = "http://user:p%40ss@" + proxy.address().substr(7);
  EXPECT_EQ(httpGet("http://tickets.test/c", "h", limits), "proxied");
  const std::vector<std::string> requests = proxy.requests();
  // Stops here on a wrong count, since the lines below index the vector.
  ASSERT_EQ(requests.size(), 3u);
  // A proxy gets the full address in the request line, not just the path, and the port stays in
  // it.
  EXPECT_EQ(test::firstLine(requests[0]), "GET http://tickets.test:8080/a.html?p=1 HTTP/1.1");
  EXPECT_EQ(test::firstLine(requests[1]), "GET http://tickets.test/b HTTP/1.1");
  // user:p@ss
  EXPECT_NE(requests[2].find("Proxy-Authorization: Basic dXNlcjpwQHNz"), std::string::npos) << requests[2];
}

TEST_F(HttpFetch, WithoutTheSettingTheEnvironmentDecides) {
  test::RecordingProxy proxy;
  test::EnvGuard env;
  // The lower-case name matters: libcurl does not read HTTP_PROXY in capitals for http addresses.
  env.set("http_proxy", proxy.address());
  env.unset("all_proxy");
  // An exemption inherited from the machine running the tests could send the first fetch past the
  // proxy, so both spellings are cleared.
  env.unset("no_proxy");
  env.unset("NO_PROXY");
  EXPECT_EQ(httpGet("http://tickets.test/env", "h"), "proxied");
  // Now the local server is exempt. The second fetch reaches it directly, which is why the proxy
  // has still seen one request at the end.
  env.set("no_proxy", "127.0.0.1");
  EXPECT_EQ(httpGet(local_.url("/page"), "h"), "hello");
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_EQ(test::firstLine(proxy.requests()[0]), "GET http://tickets.test/env HTTP/1.1");
}

TEST_F(HttpFetch, RefusedConnectionFails) {
  // Bound but not listening, so the system turns the connection down at once instead of letting it
  // time out.
  const LoopbackPort refusing(false);
  EXPECT_EQ(kindOf([&] { httpGet("http://" + refusing.host() + "/", "h"); }),
            FetchFailureKind::CouldNotConnect);
}

TEST_F(HttpFetch, CapsTheBody) {
  // The fifth value caps the body at 1000 bytes. A body of exactly 1000 must pass and one of 1001
  // must fail, both with a length announced and without.
  const FetchLimits small{1, 100, 1, 2, 1000, {}};
  for (const char* kind : {"/size/", "/chunked/"}) {
    EXPECT_EQ(httpGet(local_.url(kind + std::string("1000")), "h", small).size(), 1000u) << kind;
    EXPECT_EQ(kindOf([&] { httpGet(local_.url(kind + std::string("1001")), "h", small); }),
              FetchFailureKind::TooLarge)
        << kind;
    EXPECT_EQ(kindOf([&] { downloadText(local_.url(kind + std::string("1001")), small); }),
              FetchFailureKind::TooLarge)
        << kind;
  }
}

// Past kFreeBodyBytes a body grows only with the process's one turn: while
// another holds it a fetch waits, and ends if cancelled meanwhile; once the
// turn is free it takes its whole body. Several at once all come back whole.
TEST_F(HttpFetch, LargeBodiesGrowOneAtATime) {
  // Just over the free size, so the fetch has to ask for the turn. The chunked route keeps the
  // size unknown until the bytes arrive.
  const std::size_t size = kFreeBodyBytes + 1000;
  const std::string address = local_.url("/chunked/" + std::to_string(size));
  // Held through a pointer so that the release thread below can end the turn by destroying the
  // object.
  auto holder = std::make_unique<LargeBodyTurn>();
  ASSERT_TRUE(holder->tryTake());
  EXPECT_FALSE(LargeBodyTurn().tryTake());
  std::atomic<bool> cancelled{false};
  std::thread cancel([&] {
    // Gives the fetch time to reach its wait for the turn. The turn stays taken throughout, so the
    // fetch can end only through the cancel or a limit, and the kind tells which.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancelled = true;
  });
  EXPECT_EQ(kindOf([&] { httpGet(address, "h", {}, [&] { return cancelled.load(); }); }),
            FetchFailureKind::Cancelled);
  cancel.join();

  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holder.reset();
  });
  // Started while the turn is still held: it has to wait about 300 ms and then deliver the whole
  // body instead of failing.
  EXPECT_EQ(httpGet(address, "h").size(), size);
  release.join();

  // Sized in advance and not resized while the threads run, so each thread can write its own
  // element without a lock. Threads 0 and 2 use downloadText and thread 1 uses httpGet, so both
  // functions compete for the same turn.
  std::vector<std::size_t> sizes(3);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < sizes.size(); ++i)
    threads.emplace_back(
        [&, i] { sizes[i] = (i % 2 ? httpGet(address, "h") : downloadText(address)).size(); });
  for (auto& t : threads) t.join();
  for (const std::size_t got : sizes) EXPECT_EQ(got, size);
  EXPECT_TRUE(LargeBodyTurn().tryTake());  // given back by every fetch
}

TEST_F(HttpFetch, ManyThreadsAtOnce) {
  std::vector<std::string> bodies(4);
  std::vector<std::thread> threads;
  // Both fetch functions run side by side against one server. Each thread fills its own element,
  // and the bodies are compared only after all have been joined.
  for (size_t i = 0; i < bodies.size(); ++i)
    threads.emplace_back([&, i] {
      bodies[i] = i % 2 ? httpGet(local_.url("/zero"), "h") : downloadText(local_.url("/zero"));
    });
  for (auto& t : threads) t.join();
  for (const auto& body : bodies) EXPECT_EQ(body, kZeroBody);
}

// Unlike httpGet, which throws on the 404 and the 500, downloadText hands back the error page's
// body as if it were the page.
TEST_F(DownloadText, ReturnsBodiesWhateverTheStatus) {
  EXPECT_EQ(downloadText(local_.url("/page")), "hello");
  EXPECT_EQ(downloadText(local_.url("/missing")), "no such page");
  EXPECT_EQ(downloadText(local_.url("/broken")), "server trouble");
  EXPECT_EQ(downloadText(local_.url("/zero")), kZeroBody);
  // Sizes just below, at and just above 1024 catch a byte lost or doubled at a block edge. The
  // whole content is compared here, not only the length.
  for (size_t size : {1u, 1023u, 1024u, 1025u, 70000u})
    EXPECT_EQ(downloadText(local_.url("/size/" + std::to_string(size))), std::string(size, 'x')) << size;
}

TEST_F(DownloadText, EmptyAddressGivesEmptyBody) { EXPECT_EQ(downloadText(""), ""); }

TEST(DownloadTextAddress, Normalisation) {
  const std::pair<std::string, std::string> cases[] = {
      {"127.0.0.1/x", "http://127.0.0.1/x"}, {"http://a/x", "http://a/x"},
      {"HTTP://a/x", "HTTP://a/x"},          {"hTtP://a/x", "hTtP://a/x"},
      {"https://a/x", "https://a/x"},        {"HTTPS://a/x", "HTTPS://a/x"},
      {"http:/a", "http://http:/a"},         {"ftp://a/x", "http://ftp://a/x"},
  };
  for (const auto& [address, expected] : cases) EXPECT_EQ(normalizeDownloadAddress(address), expected);
}

TEST_F(DownloadText, NormalisesTheScheme) {
  EXPECT_EQ(downloadText(local_.host() + "/page"), "hello");
  EXPECT_EQ(downloadText("HTTP://" + local_.host() + "/page"), "hello");
  // Kept as a secure address: the plain server cannot speak TLS, and the
  // failure names the address unchanged.
  const std::string secure = "https://" + local_.host() + "/page";
  // rfind with position 0 looks only at the start, so the result is 0 exactly when the message
  // begins with the address followed by a colon and a space.
  EXPECT_EQ(failureOf([&] { downloadText(secure, kQuick); }).rfind(secure + ": ", 0), 0u);
}

TEST_F(DownloadText, FollowsRedirectsOnlyToHttp) {
  EXPECT_EQ(downloadText(local_.url("/redirect")), "hello");
  expectRefused([&] { downloadText(local_.url("/to-file"), kQuick); });
  expectRefused([&] { downloadText(local_.url("/to-ftp"), kQuick); });
}

TEST_F(DownloadText, FailsWhenTheAddressCannotBeOpened) {
  const LoopbackPort refusing(false);
  EXPECT_EQ(kindOf([&] { downloadText("http://" + refusing.host() + "/", kQuick); }),
            FetchFailureKind::CouldNotConnect);
  // The bracket of the IPv6 address is not closed. An address that cannot be parsed is reported
  // with the same kind as a refused connection.
  EXPECT_EQ(kindOf([] { downloadText("http://[::1/", kQuick); }), FetchFailureKind::CouldNotConnect);
  EXPECT_NE(failureOf([] { downloadText("http://127.0.0.1\0.evil/"s, kQuick); }).find("zero byte"),
            std::string::npos);
}

// Every way a server can misbehave, against both fetch functions: each ends
// in a failure of its kind, within the short limits, and leaves no
// connection open behind it. The kind, not libcurl's wording, which differs
// between its versions and builds.
struct Misbehaviour {
  const char* name;
  RawServer::Answer answer;  // none: a host whose listen queue is full
  FetchFailureKind kind;
};

// googletest finds this by argument lookup, so it must stay in the namespace of Misbehaviour. It
// makes a failure name the case instead of dumping the object's bytes.
void PrintTo(const Misbehaviour& m, std::ostream* out) { *out << m.name; }

// Announces 100 bytes but carries none. What a case sends after it decides the outcome: "part"
// followed by a close is 4 bytes of 100, a body cut short.
const std::string kHead100 = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
// Two complete table rows. They look like a usable page, yet with 5000 bytes announced the fetch
// must fail rather than return them.
const std::string kRows = "<tr class=\"th2\"><td>K1</td></tr><tr class=\"th2\"><td>K2</td></tr>";

// The numbers are set against kQuick. One byte in 200 ms is 5 bytes a second, under the floor of
// 100. The steady flow sends 60 bytes every 100 ms, about 600 a second, so it stays above the
// floor and only the 3-second page limit ends it. The case that announces 100 MiB sends no body,
// so TooLarge rather than TooSlow shows that the length alone was enough.
std::vector<Misbehaviour> misbehaviours() {
  const std::string hundredMiB = std::to_string(100u * 1024u * 1024u);
  return {
      {"silent after accept", RawServer::replyThenHold(""), FetchFailureKind::TooSlow},
      {"headers then silence", RawServer::replyThenHold(kHead100), FetchFailureKind::TooSlow},
      {"a trickle of one byte in 200 ms", RawServer::trickle(kHead100, "x", 200), FetchFailureKind::TooSlow},
      {"a steady flow that never ends",
       RawServer::trickle("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n", std::string(60, 'x'), 100),
       FetchFailureKind::TooSlow},
      {"a connection never accepted", nullptr, FetchFailureKind::CouldNotConnect},
      {"a body cut short of its length", RawServer::replyThenClose(kHead100 + "part"),
       FetchFailureKind::CutShort},
      {"chunks cut short",
       RawServer::replyThenClose("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\npart\r\n"),
       FetchFailureKind::CutShort},
      {"rows then silence",
       RawServer::replyThenHold("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + kRows),
       FetchFailureKind::TooSlow},
      {"100 MiB announced",
       RawServer::replyThenHold("HTTP/1.1 200 OK\r\nContent-Length: " + hundredMiB + "\r\n\r\n"),
       FetchFailureKind::TooLarge},
      {"100 MiB without a length",
       RawServer::trickle("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", std::string(65536, 'x'), 0),
       FetchFailureKind::TooLarge},
      {"a redirect loop",
       RawServer::replyThenClose(
           "HTTP/1.1 302 Found\r\nConnection: close\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n"),
       FetchFailureKind::NotRecognised},
      {"a redirect to file://",
       RawServer::replyThenClose("HTTP/1.1 302 Found\r\nConnection: close\r\nLocation: "
                                 "file:///etc/passwd\r\nContent-Length: 0\r\n\r\n"),
       FetchFailureKind::NotRecognised},
      {"a redirect to ftp://",
       RawServer::replyThenClose("HTTP/1.1 302 Found\r\nConnection: close\r\nLocation: "
                                 "ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n"),
       FetchFailureKind::NotRecognised},
      {"stray bytes for an answer", RawServer::replyThenClose(std::string("\x17\x9c garbage\r\n\r\n", 14)),
       FetchFailureKind::NotRecognised},
      {"closed without a word", RawServer::replyThenClose(""), FetchFailureKind::CutShort},
      {"403 for an answer",
       RawServer::replyThenClose("HTTP/1.1 403 Forbidden\r\nContent-Length: 2\r\n\r\nno"),
       FetchFailureKind::RefusedBySite},
  };
}

class Misbehaviours : public ::testing::TestWithParam<Misbehaviour> {};

TEST_P(Misbehaviours, FetchEndsInAFailureAndLetsGo) {
  const Misbehaviour& m = GetParam();
  // Both functions are wrapped to one signature, so the loop can put them through the same case.
  const std::pair<const char*, std::function<std::string(const std::string&)>> fetches[] = {
      {"httpGet", [](const std::string& address) { return httpGet(address, "h", kQuick); }},
      {"downloadText", [](const std::string& address) { return downloadText(address, kQuick); }},
  };
  for (const auto& named : fetches) {
    // A plain reference: clang 14 cannot capture a structured binding.
    const auto& fetch = named.second;
    SCOPED_TRACE(named.first);
    // No answer means no RawServer, so the check for closed connections at the end does not apply
    // to this case.
    if (!m.answer) {
      const FullListenQueue full;
      EXPECT_EQ(kindOf([&] { fetch("http://" + full.host() + "/"); }), m.kind);
      continue;
    }
    // A new server for each function, so the connections checked below are those of this fetch
    // alone.
    RawServer server(m.answer);
    const std::optional<FetchFailureKind> kind = kindOf([&] { fetch(server.url()); });
    // downloadText takes an error page for a page.
    const bool aPage =
        m.kind == FetchFailureKind::RefusedBySite && named.first == std::string("downloadText");
    // The 403 is the one case where the functions differ: httpGet fails with RefusedBySite, while
    // downloadText returns the body "no" and kindOf gives nullopt.
    EXPECT_EQ(kind, aPage ? std::nullopt : std::optional(m.kind));
    EXPECT_TRUE(server.allClosed());
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, Misbehaviours, ::testing::ValuesIn(misbehaviours()),
                         [](const ::testing::TestParamInfo<Misbehaviour>& info) {
                           // googletest accepts only letters, digits and underscores in these
                           // names, so "100 MiB announced" becomes 100_MiB_announced. The results
                           // must also stay distinct, so two cases may not differ in punctuation
                           // alone.
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(FetchCancel, AbortsTheTransferAtOnce) {
  // Set on the server's side and read by the fetch through its callback, hence atomic.
  std::atomic<bool> cancelled{false};
  // Holds the connection long past the test's patience: only the cancel can end it.
  RawServer server([&](test::RawPeer& peer) {
    if (!peer.send(kHead100)) return;
    // Set only once the headers are out, so the cancel meets a transfer under way and not a
    // connection still being made.
    cancelled = true;
    peer.waitForClose(60000);
  });
  // The default limits would allow 30 seconds of silence. The kind Cancelled shows that the fetch
  // ended through the callback and not through one of them.
  const FetchLimits patient;
  EXPECT_EQ(kindOf([&] { httpGet(server.url(), "h", patient, [&] { return cancelled.load(); }); }),
            FetchFailureKind::Cancelled);
  // The cancelled fetch must also close its connection, which is what the peer is waiting for.
  EXPECT_TRUE(server.allClosed());
}

}  // namespace
}  // namespace corvaly
