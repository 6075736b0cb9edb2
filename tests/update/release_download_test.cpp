// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the release: the percentages, the file's name and folder, and that
// only a complete, successful body that matches its checksum ever stands
// under a name, never in place of an existing file.

#include "update/release_download.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "fetch/http_fetch.h"
#include "support/env_guard.h"
#include "support/file_size_limit.h"
#include "support/local_server.h"
#include "support/recording_proxy.h"
#include "update/release_target.h"

namespace corvaly {
namespace {

// The share is rounded up, so 1 byte of 10,000,000,000 already counts as 1 percent and 991 of 1000
// as 100. A reported 100 therefore does not prove that the last byte has arrived. Zero bytes stay
// at 0.
TEST(ProgressPercent, RoundsUpAndNeedsAnAnnouncedLength) {
  struct Case {
    std::int64_t total, received;
    // Without a value there is no percentage to report, which is what a total of 0 must give
    // instead of a division by zero.
    std::optional<int> percent;
  };
  // For 1 of 3 the exact share is 33.3, hence 34. The last row needs a total beyond 32 bits.
  const Case cases[] = {
      {1000, 500, 50}, {1000, 991, 100}, {1000, 1000, 100},      {1000, 1, 1},
      {3, 1, 34},      {1000, 0, 0},     {0, 500, std::nullopt}, {10'000'000'000LL, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(progressPercent(c.total, c.received), c.percent) << c.received << "/" << c.total;
}

TEST(ReleaseTarget, TheAddressNamesTheFileMadeSafe) {
  struct Case {
    std::string address;
    QString name;
  };
  const QString fallback = QString::fromLatin1(kFallbackReleaseName);
  // The query and fragment go before the last slash is looked for, or the second row would give
  // "y". Escapes are decoded before unwanted characters are dropped: "..%2F..%2F.bashrc" ends as
  // "bashrc", and %C2%85 counts as one control character. With its direction override kept, the
  // invoice name would display as "invoiceexe.bin". Names stop at 100 characters: a short
  // extension survives the cut (96 + 4 for ".bin"), a 30-letter one does not.
  const Case cases[] = {
      {"http://u.example/download/corvaly-v0.6.bin", QStringLiteral("corvaly-v0.6.bin")},
      {"http://u.example/d/r.tar.gz?token=1/x.exe#part/y", QStringLiteral("r.tar.gz")},
      {"https://u.example/d/%E6%96%B0%E7%89%88%20v0.6.bin", QStringLiteral("新版 v0.6.bin")},
      {"http://u.example/d/..%2F..%2F.bashrc", QStringLiteral("bashrc")},  // no way out of the folder
      {"http://u.example/d/a%5Cb.bin", QStringLiteral("ab.bin")},
      {"http://u.example/a%00b%0Ac%09d%7Fe%C2%85.bin", QStringLiteral("abcde.bin")},
      {"http://u.example/invoice%E2%80%AEnib.exe",
       QStringLiteral("invoicenib.exe")},  // no direction override
      {"http://u.example/.hidden", QStringLiteral("hidden")},
      {"http://u.example/%20.%20.x", QStringLiteral("x")},
      {"http://u.example/..", fallback},
      {"http://u.example/%2E%2E", fallback},
      {"http://u.example/", fallback},
      {"http://u.example", fallback},  // the host is no file name
      {"http://u.example/%00%01", fallback},
      {"", fallback},
      {"http://u.example/" + std::string(300, 'x') + ".bin", QString(96, QLatin1Char('x')) + ".bin"},
      {"http://u.example/" + std::string(300, 'x'), QString(100, QLatin1Char('x'))},
      {"http://u.example/" + std::string(300, 'x') + "." + std::string(30, 'y'),
       QString(100, QLatin1Char('x'))},
  };
  for (const Case& c : cases) EXPECT_EQ(releaseFileName(c.address), c.name) << c.address.substr(0, 80);
}

// Number 0 means the name as it is, so a search for a free name can count up from 0. Only the last
// extension is split off, hence "r.tar (2).gz" and not "r (2).tar.gz".
TEST(ReleaseTarget, ATakenNameGetsANumberBeforeItsExtension) {
  EXPECT_EQ(numberedFileName(QStringLiteral("r.tar.gz"), 0), QStringLiteral("r.tar.gz"));
  EXPECT_EQ(numberedFileName(QStringLiteral("r.tar.gz"), 2), QStringLiteral("r.tar (2).gz"));
  EXPECT_EQ(numberedFileName(QStringLiteral("release"), 1), QStringLiteral("release (1)"));
}

TEST(ReleaseTarget, AFolderThatCannotTakeTheFileSendsItToTheDownloads) {
  QTemporaryDir program;
  QTemporaryDir downloads;
  // Only the folder of the program path has to exist: no file "corvaly" is ever made here. The
  // folder "gone" in the next check was never created, so the downloads folder takes over.
  EXPECT_EQ(releaseFolder(program.filePath("corvaly"), downloads.path()), program.path());
  EXPECT_EQ(releaseFolder(program.filePath("gone/corvaly"), downloads.path()), downloads.path());
}

// A release body that tells its own bytes apart.
std::string bodyOf(size_t size) {
  std::string body(size, '\0');
  // The pattern repeats every 26 bytes. Since 4096 is not a multiple of 26, a lost or swapped
  // block of that size changes the content and not just the length.
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 26);
  return body;
}

std::string contentOf(const QString& path) {
  QFile file(path);
  // The marker keeps an absent file apart from an empty one.
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll().toStdString();
}

std::string sha256Of(const std::string& body) {
  return QCryptographicHash::hash(QByteArray::fromStdString(body), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

// Each test gets its own folder and server. It adds its routes, starts the server, then saves and
// looks at what stands in the folder.
class SaveRelease : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without a folder.
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

  // Saves from path on the test server as release.bin; the percentages
  // reported go to percents_.
  QString save(const std::string& path, const std::string& sha256 = {}) {
    // An empty checksum asks for no comparison. Percentages of several saves in one test pile up,
    // since nothing clears the list.
    return saveRelease(server_.url(path), folder_.path(), QStringLiteral("release.bin"), sha256,
                       StreamLimits{}, [this](int p) { percents_.push_back(p); });
  }
  QString inFolder(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }
  QStringList folderEntries() const {
    // Hidden entries are listed too, so that a leftover temporary file with a leading dot is
    // noticed.
    return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  void place(const char* name, const char* content) const {
    QFile file(inFolder(name));
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  test::LocalServer server_;
  QTemporaryDir folder_;
  std::vector<int> percents_;
};

TEST_F(SaveRelease, AnnouncedLengthGivesRisingPercentagesAndAPlainFile) {
  const std::string body = bodyOf(300'000);
  server_.server().Get("/release", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
  server_.start();

  EXPECT_EQ(save("/release"), inFolder("release.bin"));
  EXPECT_EQ(contentOf(inFolder("release.bin")), body);
  // This must be fatal, because back() on an empty vector is undefined.
  ASSERT_FALSE(percents_.empty());
  EXPECT_EQ(percents_.back(), 100);
  // Equal neighbours pass: the percentages may repeat but not fall.
  EXPECT_TRUE(std::is_sorted(percents_.begin(), percents_.end()));
  const QFileDevice::Permissions permissions = QFile(inFolder("release.bin")).permissions();
  EXPECT_FALSE(permissions & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
  // A temporary file readable by its owner alone would fail here if it were merely renamed.
  EXPECT_TRUE(permissions & QFileDevice::ReadOther);
  EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("release.bin")});
}

// The user's files, among them the running program when it has the
// release's name, are never replaced.
TEST_F(SaveRelease, TakenNamesAreLeftAloneAndTheFirstFreeOneIsUsed) {
  server_.server().Get("/release", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("new release", "application/octet-stream");
  });
  server_.start();
  place("release.bin", "running program");
  place("release (1).bin", "user's file");
  // QFile::exists() follows links and reports this name as free. Writing through the link would
  // create "nowhere", which the last check rules out.
  ASSERT_TRUE(QFile::link(inFolder("nowhere"), inFolder("release (2).bin")));  // a link, even a dangling one

  EXPECT_EQ(save("/release"), inFolder("release (3).bin"));
  EXPECT_EQ(contentOf(inFolder("release.bin")), "running program");
  EXPECT_EQ(contentOf(inFolder("release (1).bin")), "user's file");
  EXPECT_EQ(contentOf(inFolder("release (3).bin")), "new release");
  EXPECT_FALSE(QFile::exists(inFolder("nowhere")));
}

TEST_F(SaveRelease, NoLengthGivesNoPercentagesButTheWholeFile) {
  const std::string body = bodyOf(50'000);
  server_.server().Get("/release", [&](const httplib::Request&, httplib::Response& res) {
    // The provider is called until done(): 50,000 bytes make twelve writes of 4096, one of 848,
    // and a final call that ends the body. Chunked transfer sends no length to reckon a percentage
    // from.
    res.set_chunked_content_provider("application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
      if (offset < body.size())
        sink.write(body.data() + offset, std::min<size_t>(4096, body.size() - offset));
      else
        sink.done();
      return true;
    });
  });
  server_.start();
  EXPECT_EQ(contentOf(save("/release")), body);
  EXPECT_TRUE(percents_.empty());
}

TEST_F(SaveRelease, TheFileIsKeptOnlyWhenItMatchesItsChecksum) {
  const std::string body = bodyOf(200'000);
  server_.server().Get("/release", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
  server_.start();
  std::string wrong = sha256Of(body);
  // Swapping one digit for another hex digit keeps the checksum well formed, so only the
  // comparison can reject it.
  wrong[10] = wrong[10] == '0' ? '1' : '0';

  EXPECT_THROW(save("/release", wrong), ReleaseChecksumMismatch);
  EXPECT_EQ(folderEntries(), QStringList());
  EXPECT_THROW(save("/release", sha256Of(body.substr(1))), ReleaseChecksumMismatch);
  EXPECT_EQ(folderEntries(), QStringList());
  // The rejected saves must not have used up the name, so this one still gets release.bin without
  // a number.
  EXPECT_EQ(contentOf(save("/release", sha256Of(body))), body);
  EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("release.bin")});
}

TEST_F(SaveRelease, FailuresLeaveTheOldFileAndNoTemporaryOne) {
  server_.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("<html>not found</html>", "text/html");
  });
  // Nothing is served at /elsewhere, so no release can come from there either.
  server_.server().Get(
      "/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/elsewhere"); });
  server_.server().Get("/cut", [](const httplib::Request&, httplib::Response& res) {
    // Announces 1000 bytes and breaks off after 500.
    res.set_content_provider(1000, "application/octet-stream",
                             [](size_t offset, size_t, httplib::DataSink& sink) {
                               // The second call gives up, which ends the connection with half the
                               // announced body sent.
                               if (offset > 0) return false;
                               return sink.write(std::string(500, 'x').data(), 500);
                             });
  });
  server_.start();
  place("release.bin", "old release");

  for (const char* path : {"/missing", "/moved", "/cut"}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(save(path), FetchError);
    EXPECT_EQ(contentOf(inFolder("release.bin")), "old release");
    // As release.bin is taken, a wrongly kept body would appear as "release (1).bin"; comparing
    // the old content alone would miss it.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("release.bin")});
  }
}

// On a full disk the download fails with the reason and leaves nothing.
TEST_F(SaveRelease, AFileThatDoesNotFitIsNotSaved) {
  const std::string body = bodyOf(300'000);
  server_.server().Get("/release", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
  server_.start();
  EXPECT_EQ(test::writeUnderFileSizeLimit(100'000,
                                          [&] {
                                            try {
                                              save("/release");
                                              // Returning true reports the note as written. A
                                              // FetchError with some other message also returns
                                              // true, so the comparison with Refused fails for it.
                                              return true;
                                            } catch (const FetchError& e) {
                                              // Refused only when it says why.
                                              return std::string(e.what()).find("File too large") ==
                                                     std::string::npos;
                                            }
                                          }),
            test::LimitedWrite::Refused);
  EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(' ').toStdString();
}

TEST_F(SaveRelease, OnlyHttpAndHttpsAreFetched) {
  QFile source(folder_.filePath("source"));
  ASSERT_TRUE(source.open(QIODevice::WriteOnly));
  source.write("local bytes");
  source.close();
  for (const std::string& address :
       {"file://" + source.fileName().toStdString(), std::string("ftp://127.0.0.1/release"),
        std::string("dict://127.0.0.1/")}) {
    SCOPED_TRACE(address);
    // saveRelease is called directly because save() can only build addresses on the test server.
    EXPECT_THROW(
        saveRelease(address, folder_.path(), QStringLiteral("release.bin"), {}, StreamLimits{}, [](int) {}),
        FetchError);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("source")});
  }
}

TEST_F(SaveRelease, GoesThroughTheProxyOfThePageFetches) {
  test::RecordingProxy proxy;
  test::EnvGuard env;
  // With these variables unset, the proxy has to come from the limits passed in.
  env.unset("http_proxy");
  env.unset("all_proxy");
  FetchLimits pages;
  pages.proxy = proxy.address();
  // Names under .test are reserved and do not resolve publicly, so the body has to be the proxy's
  // own answer.
  const QString saved = saveRelease("http://updates.test/release.bin", folder_.path(),
                                    QStringLiteral("release.bin"), {}, StreamLimits::of(pages), [](int) {});
  EXPECT_EQ(contentOf(saved), "proxied");
  ASSERT_EQ(proxy.requests().size(), 1u);
  // A client names the full address in the request line when it talks to a proxy, and only the
  // path when it talks to the server itself.
  EXPECT_EQ(test::firstLine(proxy.requests()[0]), "GET http://updates.test/release.bin HTTP/1.1");
}

}  // namespace
}  // namespace corvaly
